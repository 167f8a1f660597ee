/*
 * Compares two keys field by field, leaving out description, display flags, list positions, uid
 * and the built bytes.
 */
#include "comm/commandkey.h"

#include "common/strutil.h"

bool CLibraryKeyData::IsEqual(const CLibraryKeyData& o) const
{
    return CompareExact(name, o.name) && CompareExact(data, o.data) && CompareExact(checksum, o.checksum) &&
           id == o.id && once == o.once && again == o.again && param == o.param && repeat == o.repeat &&
           min == o.min && delay == o.delay;
}
