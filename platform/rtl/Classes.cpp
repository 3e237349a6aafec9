/*
 * Assign lets the source try the copy through AssignTo, whose base version hands the refusal back
 * to the destination, so the error names both classes.
 */
#include "Classes.h"

#include <cstdio>

void TPersistent::Assign(TPersistent* Source) {
    if (Source)
        Source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
    String sourceName = Source ? Source->ClassName() : String("nil");
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

void ListError(const char* fmt, Integer data) {
    char buf[160];
    // Messages over 159 characters are cut.
    std::snprintf(buf, sizeof buf, fmt, data);
    throw EListError(buf);
}
