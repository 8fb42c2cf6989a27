#pragma once

#include <rapidjson/document.h>

namespace orlo::service {

// The member `name` of `value`, or a null value when `value` is not an object or lacks it, so
// that the value readers turn it into 0 or an empty text.
inline const rapidjson::Value& MemberOrNull(const rapidjson::Value& value, const char* name) {
    static const rapidjson::Value kNull;
    if (!value.IsObject())
        return kNull;
    const auto member = value.FindMember(name);
    return member == value.MemberEnd() ? kNull : member->value;
}

}  // namespace orlo::service
