/*
 * Cuts one field off src with nextField and copies it, terminator included, into dst.
 */
#include "copy_field.h"

#include "path_text.h"

#include <cstring>
#include <string>

const char* CopyField(char* dst, const char* src, std::size_t capacity) {
    std::string field;
    const char* next = nextField(field, src, capacity);
    std::memcpy(dst, field.c_str(), field.size() + 1);
    return next;
}
