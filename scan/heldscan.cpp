/*
 * Deletes the devices a held scan still lists when it is destroyed, and tells whether it holds
 * anything.
 */
#include "scan/heldscan.h"

#include "device/csdevice.h"

namespace {

void DeleteAll(std::vector<CSDevice*>& list)
{
    while (!list.empty()) {
        delete list.back();
        list.pop_back();
    }
}

}  // namespace

CHeldScan::~CHeldScan()
{
    // Whoever takes the devices over must empty these lists, or they are deleted here.
    DeleteAll(m_arrDiscovered);
    DeleteAll(m_arrEncoders);
    DeleteAll(m_arrDecoders);
    DeleteAll(m_arrProducts);
}

bool CHeldScan::IsEmpty() const
{
    return m_nTxCount <= 0 && m_nRxCount <= 0 && m_arrDiscovered.empty() && m_arrEncoders.empty() &&
           m_arrDecoders.empty() && m_arrProducts.empty();
}
