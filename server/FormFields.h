// The fields of one URL-encoded form body. Malformed escapes, repeated names and oversized forms are
// refused rather than guessed at, so two parts of the server can never read one form differently.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fl::server {

class FormFields {
  public:
    static constexpr std::size_t kMaxFields = 32;

    // nullopt for a body that is not a well-formed form.
    static std::optional<FormFields> Parse(std::string_view body);

    std::optional<std::string_view> Get(std::string_view name) const;
    std::size_t Size() const { return fields_.size(); }

  private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace fl::server
