#pragma once
// Reading JSON that came from outside the program. Every problem, whatever the JSON library
// throws, becomes one error line "<file>: at <JSON path>: what", and nesting is limited so that
// no reader that walks the document can run out of stack.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace arc {

// Deeper documents are refused (a scene node costs three levels: object, "children", array).
inline constexpr size_t kMaxJsonDepth = 192;

bool parseJson(const std::string& text, const std::string& file, nlohmann::json& out,
               std::string& error);
// A regular file of at most `maxBytes`, parsed as above.
bool readJsonFile(const std::string& path, size_t maxBytes, nlohmann::json& out,
                  std::string& error);

// An integer in [lo, hi] (numbers with a fraction, and integers beyond the range, are refused).
bool jsonInt(const nlohmann::json& v, int64_t lo, int64_t hi, int64_t& out);
// A number that fits a float without becoming infinite.
bool jsonFloat(const nlohmann::json& v, float& out);
// What a value is, for error lines; never quotes strings (they may hold a secret).
std::string jsonKind(const nlohmann::json& v);

}  // namespace arc
