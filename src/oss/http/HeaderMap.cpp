/*
 * Compares header names as if every ASCII capital were lower case, so names that differ only in
 * letter case are equal under this ordering.
 */
#include "oss/http/HeaderMap.h"

#include <algorithm>

namespace CloudStorage::OSS {
namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool CaseInsensitiveLess::operator()(std::string_view left, std::string_view right) const {
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](char a, char b) {
                                            // Comparing as unsigned char makes bytes above 127
                                            // sort after all ASCII bytes, whether or not char is
                                            // signed.
                                            return static_cast<unsigned char>(LowerAscii(a)) <
                                                   static_cast<unsigned char>(LowerAscii(b));
                                        });
}

}  // namespace CloudStorage::OSS
