#pragma once

#include <utility>
#include <variant>

namespace CloudStorage::OSS {

// Either a result or an error; failures travel as values, never as exceptions.
template <typename Result, typename Error>
class Outcome {
public:
    Outcome(Result result) : value_(std::in_place_index<0>, std::move(result)) {}
    Outcome(Error error) : value_(std::in_place_index<1>, std::move(error)) {}

    bool IsSuccess() const { return value_.index() == 0; }
    explicit operator bool() const { return IsSuccess(); }

    // Valid only on success.
    const Result& GetResult() const& { return std::get<0>(value_); }
    Result& GetResult() & { return std::get<0>(value_); }
    Result&& GetResult() && { return std::get<0>(std::move(value_)); }
    // Valid only on failure.
    const Error& GetError() const& { return std::get<1>(value_); }
    Error&& GetError() && { return std::get<1>(std::move(value_)); }

private:
    std::variant<Result, Error> value_;
};

}  // namespace CloudStorage::OSS
