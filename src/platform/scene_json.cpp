// Scene files as JSON: parsing with the line and column of a fault (and the path of a number out
// of range), the nesting limit, JSON paths, and how a found value is named in a refusal.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/scene_load.h"

namespace engine {

// ---- errors ----

static std::string ErrorText(const std::string& file, const std::string& path, const std::string& expected,
                             const std::string& found) {
  std::string where = file;
  if (!path.empty()) where += ": " + path;
  return where + ": expected " + expected + ", found " + found;
}

SceneError::SceneError(std::string file, std::string jsonPath, std::string expected, std::string found)
    : std::runtime_error(ErrorText(file, jsonPath, expected, found)),
      file_(std::move(file)),
      jsonPath_(std::move(jsonPath)),
      expected_(std::move(expected)),
      found_(std::move(found)) {}

namespace scene_detail {

namespace {

// Line and column (from 1) of the byte a JSON parse error points just past.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t errorByte) {
  size_t line = 1, col = 1;
  for (size_t b = 0; b + 1 < errorByte && b < text.size(); ++b) {
    if (text[b] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return {line, col};
}

std::string Escape(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string Child(const std::string& path, std::string_view key) {
  return path + "/" + Escape(key);
}
std::string Child(const std::string& path, size_t index) {
  return path + "/" + std::to_string(index);
}

// Follows a parse to say where it stopped: nlohmann reports a number too large for a double
// ("1e309") as an out_of_range error without the place, so the text is read again with this.
// With maxDepth it also stops at the first array or object nested deeper than that (deep
// nesting would exhaust the stack of everything that walks the document later).
class WhereParseStops : public nlohmann::json_sax<json> {
 public:
  size_t byte = 0;
  std::string token, path;
  size_t maxDepth = SIZE_MAX;
  bool tooDeep = false;

  bool null() override { return Done(); }
  bool boolean(bool) override { return Done(); }
  bool number_integer(number_integer_t) override { return Done(); }
  bool number_unsigned(number_unsigned_t) override { return Done(); }
  bool number_float(number_float_t, const string_t&) override { return Done(); }
  bool string(string_t&) override { return Done(); }
  bool binary(binary_t&) override { return Done(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool key(string_t& k) override {
    stack_.back().key = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string& last,
                   const nlohmann::detail::exception&) override {
    byte = position;
    token = last;
    for (const Level& l : stack_) path = l.array ? Child(path, l.count) : Child(path, l.key);
    return false;
  }

 private:
  struct Level {
    bool array;
    size_t count = 0;
    std::string key;
  };
  bool Done() {
    if (!stack_.empty()) ++stack_.back().count;
    return true;
  }
  bool Open(bool array) {
    if (stack_.size() >= maxDepth) {
      tooDeep = true;
      for (const Level& l : stack_) path = l.array ? Child(path, l.count) : Child(path, l.key);
      return false;
    }
    stack_.push_back({array, 0, {}});
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return Done();
  }
  std::vector<Level> stack_;
};

// The document in `text`, or a SceneError with the file, line and column (and the JSON path of a
// number out of range).
json ParseJsonText(std::string_view text, const std::string& file) {
  {
    WhereParseStops depth;
    depth.maxDepth = static_cast<size_t>(SceneLimits::kMaxJsonDepth);
    json::sax_parse(text.begin(), text.end(), &depth, nlohmann::detail::input_format_t::json, false, true);
    if (depth.tooDeep)
      throw SceneError(
          file, depth.path.empty() ? "/" : depth.path,
          "arrays and objects nested at most " + std::to_string(SceneLimits::kMaxJsonDepth) + " deep",
          "one more level inside");
  }
  try {
    return json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const json::parse_error& e) {
    auto [line, col] = LineColumn(text, e.byte);
    std::string msg = e.what();
    // nlohmann's text repeats the byte position; the line and column say it better.
    if (auto at = msg.find("syntax error"); at != std::string::npos) msg = msg.substr(at);
    throw SceneError(file, "line " + std::to_string(line) + ", column " + std::to_string(col), "valid JSON",
                     msg);
  } catch (const json::out_of_range&) {
    WhereParseStops where;
    json::sax_parse(text.begin(), text.end(), &where, nlohmann::detail::input_format_t::json, true, true);
    // The error comes just past the number: point at its first character.
    size_t start = where.byte >= where.token.size() ? where.byte - where.token.size() + 1 : where.byte;
    auto [line, col] = LineColumn(text, start);
    throw SceneError(file,
                     "line " + std::to_string(line) + ", column " + std::to_string(col) +
                         (where.path.empty() ? "" : " (" + where.path + ")"),
                     "a number a double can hold", "number " + where.token + ", which is out of range");
  }
}

std::string Describe(const json& v) {
  std::string text;
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return std::string("boolean ") + (v.get<bool>() ? "true" : "false");
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "integer " + v.dump();
    case json::value_t::number_float:
      return "number " + v.dump();
    case json::value_t::string:
      text = v.dump();
      if (text.size() > 60) text = text.substr(0, 57) + "...\"";
      return "text " + text;
    case json::value_t::array:
      return "array of " + std::to_string(v.size());
    case json::value_t::object:
      return "object";
    default:
      return "a value of another kind";
  }
}

bool IsInt(const json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
  if (!v.is_number_integer()) return false;
  int64_t x = v.get<int64_t>();
  return x >= INT32_MIN && x <= INT32_MAX;
}

std::string IntExpected(const json& v) {
  return v.is_number_integer() ? "a 32-bit integer" : "integer";
}

}  // namespace scene_detail

}  // namespace engine
