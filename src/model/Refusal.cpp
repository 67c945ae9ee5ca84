/*
 * Builds a refusal's message from its most specific place: a line number wins over a key.
 */
#include "model/Refusal.h"

#include "model/TextFile.h"

namespace morv {

std::string Refusal::Message() const {
    if (File.empty()) return Text;
    if (Line > 0) return LineProblem(File, Line, Text);
    if (!Key.empty()) return File.string() + ", key " + Key + ": " + Text;
    return File.string() + ": " + Text;
}

}  // namespace morv
