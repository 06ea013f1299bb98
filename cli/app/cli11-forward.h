#pragma once

// The command-line parser's classes by name only. Its header costs seconds
// of compile time in every file that includes it; the headers that pass an
// `App` around include this instead, and only the files that build or walk
// the definition include the parser itself.

namespace CLI {
class App;
}  // namespace CLI
