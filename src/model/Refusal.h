#pragma once
// A refusal as a value: what could not be read or done, and where (a file, and the line or key in
// it), so the calculation that needs the data can name the file rather than say only "empty".
// Readers and cases return an Outcome; the front ends turn Message() into their own box or line.
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>

namespace morv {

struct Refusal {
    std::filesystem::path File;  // empty when no file is concerned
    std::size_t Line = 0;        // counted from 1; 0 when the refusal is not of one line
    std::string Key;             // an INI key, when the refusal is of one key rather than a line
    std::string Text;            // the problem

    // "<file> line <n>: <text>", "<file>, key <key>: <text>", "<file>: <text>" or the text alone.
    std::string Message() const;
};

inline Refusal RefusalOf(std::string text) { return Refusal{{}, 0, {}, std::move(text)}; }

// The value a reader or case returns: T when it succeeded, the Refusal when not.
template <class T>
class Outcome {
public:
    Outcome(T value) : v_(std::move(value)) {}  // NOLINT: a value converts, as a return does
    Outcome(Refusal refusal) : v_(std::move(refusal)) {}  // NOLINT
    bool Ok() const { return v_.index() == 0; }
    explicit operator bool() const { return Ok(); }
    T& Value() & { return std::get<0>(v_); }
    const T& Value() const& { return std::get<0>(v_); }
    T&& Value() && { return std::get<0>(std::move(v_)); }
    const Refusal& Refused() const { return std::get<1>(v_); }

private:
    std::variant<T, Refusal> v_;
};

// For a step that returns nothing but may refuse.
struct Done {};
using Checked = Outcome<Done>;

}  // namespace morv
