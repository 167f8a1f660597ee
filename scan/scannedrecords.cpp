/*
 * Copies and compares queued commands field by field, so a null request leaves the target as it
 * was and equals nothing.
 */
#include "scan/scannedrecords.h"

#include "common/strutil.h"

void IpCommandRequest::CopyFrom(const IpCommandRequest* other)
{
    if (!other || other == this)
        return;
    Address = other->Address;
    Opcode = other->Opcode;
    Arg1 = other->Arg1;
    Arg2 = other->Arg2;
    Arg3 = other->Arg3;
}

bool IpCommandRequest::Equals(const IpCommandRequest* other) const
{
    // The null test comes first, since the rest reads through other.
    return other && Opcode == other->Opcode && CompareExact(Address, other->Address) &&
           CompareExact(Arg1, other->Arg1) && CompareExact(Arg2, other->Arg2) && CompareExact(Arg3, other->Arg3);
}
