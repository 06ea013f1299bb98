/*
 * Turns a parameterised capability string into the bytes for the terminal, and strips padding
 * delays from text. expand_terminfo checks the parameter count and hands the text to an Expander,
 * which runs it as a small stack program: plain characters are copied out, while %-codes push,
 * pop, print or jump. Beforehand analyse() walks the same text to learn whether parameters are
 * named with %p or have to wait on the stack. Both walks go through parse_format and must agree on
 * where an operator ends. An Expander serves one expansion; only the uppercase variables can
 * outlive it, in the caller's TerminfoStaticVariables.
 */
#include "terminfo/expand.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace terminfo {
namespace {

constexpr std::size_t kMaxParameters = 9;
// Wider fields are taken as malformed and printed without width.
constexpr int kMaxFieldWidth = 10000;

// Plain ASCII ranges, independent of the locale and defined for negative char values, which
// std::isdigit and its kin are not.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

// Arithmetic goes through unsigned values because signed overflow is undefined:
// wrap(bits(2147483647) + 1) gives -2147483648.
std::int32_t wrap(std::uint32_t value) { return static_cast<std::int32_t>(value); }
std::uint32_t bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// The printf conversion of a %-code: "%", flags, width, precision and the
// conversion letter. Reads from `pos` up to the letter or operator that ends
// it and leaves `pos` there.
std::string parse_format(std::string_view text, std::size_t& pos) {
  // Only '#', ' ', '-', '.', digits and one conversion letter can get in here, so text from an
  // entry never brings in a conversion such as %n. "%:-5d" comes out as "%-5d"; for an operator
  // such as %+ the result is just "%" and goes unused.
  std::string format = "%";
  bool allow_minus = false;
  bool dot = false;
  bool malformed = false;
  int value = 0;
  while (pos < text.size()) {
    char c = text[pos];
    if (c == 'c' || c == 'd' || c == 'o' || c == 'x' || c == 'X' || c == 's') {
      format += c;
      break;
    }
    if (c == '.') {
      format += c;
      ++pos;
      if (dot) malformed = true;
      dot = true;
      value = 0;
    } else if (c == '#' || c == ' ') {
      format += c;
      ++pos;
    } else if (c == ':') {
      // After ':' a '-' is a flag, not the subtraction operator.
      ++pos;
      allow_minus = true;
    } else if (c == '-' && allow_minus) {
      // Without a preceding ':' the '-' falls to the last branch and ends the format, so that "%-"
      // reaches the caller as subtraction.
      format += c;
      ++pos;
    } else if (is_digit(c)) {
      value = value * 10 + (c - '0');
      if (value > kMaxFieldWidth) {
        malformed = true;
        // Clamping keeps a long run of digits from overflowing the int: the next step gives at
        // most 10000 * 10 + 9.
        value = kMaxFieldWidth;
      }
      format += c;
      ++pos;
    } else {
      break;
    }
  }
  if (malformed) {
    // assign(1, '%'), not = "%", which draws a false -Wrestrict from g++ 12
    // in optimised builds.
    format.assign(1, '%');
    // Only the character at pos is kept, so "%20000d" prints as "%d".
    if (pos < text.size()) format += text[pos];
  }
  return format;
}

template <class Value>
std::string printf_text(const std::string& format, Value value) {
  // The first call only measures. The value's type has to fit the conversion letter; it does
  // because operation() switches on the same character that parse_format put at the end of the
  // format.
  int length = std::snprintf(nullptr, 0, format.c_str(), value);
  if (length <= 0) return {};
  // One byte more for the NUL that snprintf writes; the resize below drops it again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format.c_str(), value);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Numbers and texts are not converted into each other: popping a text as a number gives 0, popping
// a number as a text gives an empty one.
struct StackEntry {
  bool is_number = true;
  std::int32_t number = 0;
  std::string text;
};

// What a first pass over the string tells: the highest %p used and, for
// strings written without any %p (the termcap style, whose operators take
// the parameters in order from the stack), how many values they pop.
struct Analysis {
  int highest_parameter = 0;
  int implicit_pops = 0;
};

// Only counts, without running anything, so both branches of a conditional contribute. "%d;%d"
// gives two implicit pops and highest_parameter 0; "%p1%d" gives highest_parameter 1, and its %d
// adds no pop because a %p stands right before it.
Analysis analyse(std::string_view text) {
  Analysis analysis;
  int last_pushed = 0;  // parameter pushed by the previous operator, 0 for none
  int pops = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] != '%') {
      ++pos;
      continue;
    }
    ++pos;
    parse_format(text, pos);
    if (pos >= text.size()) break;
    switch (text[pos]) {
      case 'c': case 'd': case 'o': case 'x': case 'X': case 's': case 'l':
        if (last_pushed <= 0) ++pops;
        last_pushed = -1;
        break;
      case 'p':
        if (pos + 1 < text.size()) {
          ++pos;
          int index = text[pos] - '0';
          // Counts from 1 here, unlike in operation(), so that 0 can mean no parameter; %p0
          // therefore leaves highest_parameter unchanged.
          if (index >= 0 && index <= static_cast<int>(kMaxParameters)) {
            last_pushed = index;
            if (index > analysis.highest_parameter) analysis.highest_parameter = index;
          }
        }
        break;
      case 'P':
        ++pops;
        ++pos;
        break;
      case 'g':
        ++pos;
        break;
      case '\'':
        // Moves from the opening quote to the closing one, which the common step at the end of the
        // loop then passes.
        pos += 2;
        last_pushed = -1;
        break;
      case '{':
        ++pos;
        while (pos < text.size() && is_digit(text[pos])) ++pos;
        break;  // the closing brace is stepped over below, as in expansion
      case '+': case '-': case '*': case '/': case 'm': case 'A': case 'O':
      case '&': case '|': case '^': case '=': case '<': case '>':
        last_pushed = -1;
        pops += 2;
        break;
      case '!': case '~':
        last_pushed = -1;
        ++pops;
        break;
      default:
        break;
    }
    ++pos;
  }
  // run() uses the count to index the parameters, so it must not exceed nine. Counting too many is
  // harmless to the pops, since the surplus lies at the bottom of the stack.
  analysis.implicit_pops = std::min(pops, static_cast<int>(kMaxParameters));
  return analysis;
}

class Expander {
 public:
  Expander(std::string_view text, std::span<const TerminfoParameter> parameters,
           TerminfoStaticVariables& statics)
      : text_(text), statics_(statics) {
    // The caller must have limited the span to nine entries, as nothing is checked here. The
    // parameters are copied because %i changes them; those not given stay the number 0, the
    // variant's first alternative.
    for (std::size_t i = 0; i < parameters.size(); ++i) parameters_[i] = parameters[i];
  }

  // Can be called once only: it moves the output away and leaves the position at the end.
  std::string run() {
    Analysis analysis = analyse(text_);
    if (analysis.highest_parameter == 0) {
      // Termcap style: the parameters wait on the stack in order, first on top.
      termcap_style_ = true;
      for (int i = analysis.implicit_pops - 1; i >= 0; --i) push_parameter(static_cast<std::size_t>(i));
    }
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c != '%') {
        out_ += c;
        ++pos_;
        continue;
      }
      ++pos_;
      std::string format = parse_format(text_, pos_);
      // The text ended inside a %-code, which is dropped: "ab%" expands to "ab".
      if (pos_ >= text_.size()) break;
      operation(format);
      // operation() leaves pos_ on the last character that belongs to the operator, and this steps
      // past it. A new operator has to keep to that.
      ++pos_;
    }
    return std::move(out_);
  }

 private:
  void operation(const std::string& format) {
    char op = text_[pos_];
    switch (op) {
      case '%':
        out_ += '%';
        break;
      case 'd':
        out_ += printf_text(format, pop_number());
        break;
      case 'o': case 'x': case 'X':
        // Octal and hexadecimal take the unsigned bits, so -1 prints as ffffffff with %x.
        out_ += printf_text(format, bits(pop_number()));
        break;
      case 'c': {
        // A NUL would end the string for the terminal library; it sends 0200.
        auto byte = static_cast<char>(pop_number());
        out_ += byte == '\0' ? '\x80' : byte;
        break;
      }
      case 's': {
        std::string text = pop_text();
        out_ += printf_text(format, text.c_str());
        break;
      }
      case 'l':
        push_number(static_cast<std::int32_t>(pop_text().size()));
        break;
      case 'p':
        if (pos_ + 1 < text_.size()) {
          ++pos_;
          int index = text_[pos_] - '1';
          if (index >= 0 && index < static_cast<int>(kMaxParameters)) {
            push_parameter(static_cast<std::size_t>(index));
          }
        }
        break;
      case 'P':
        if (pos_ + 1 < text_.size()) {
          char name = text_[++pos_];
          if (is_upper(name)) {
            // The letter test keeps the index within 0 to 25. With any other name nothing is
            // popped, and the value stays on the stack.
            statics_.values[name - 'A'] = pop_number();
          } else if (is_lower(name)) {
            dynamic_[name - 'a'] = pop_number();
          }
        }
        break;
      case 'g':
        if (pos_ + 1 < text_.size()) {
          char name = text_[++pos_];
          if (is_upper(name)) {
            push_number(statics_.values[name - 'A']);
          } else if (is_lower(name)) {
            push_number(dynamic_[name - 'a']);
          }
        }
        break;
      case '\'':
        // Through unsigned char, a byte of 0x80 or more pushes 128 to 255 and not a negative
        // number.
        push_number(pos_ + 1 < text_.size() ? static_cast<unsigned char>(text_[pos_ + 1]) : 0);
        pos_ = std::min(pos_ + 2, text_.size());
        break;
      case '{': {
        // Unsigned, so that too many digits wrap instead of overflowing: %{4294967295} pushes -1.
        std::uint32_t value = 0;
        ++pos_;
        while (pos_ < text_.size() && is_digit(text_[pos_])) {
          value = value * 10 + static_cast<std::uint32_t>(text_[pos_] - '0');
          ++pos_;
        }
        push_number(wrap(value));
        // The closing brace is stepped over like the last character of any
        // operator; anything else there is lost the same way.
        break;
      }
      case 'i':
        increment_first_parameters();
        break;
      case 't':
        // A nonzero value simply runs on into the then part. After a skip pos_ rests on the 'e' or
        // ';' found, and run() goes on behind it.
        if (pop_number() == 0) skip_past_branch(true);
        break;
      case 'e':
        skip_past_branch(false);
        break;
      case '!':
        push_number(pop_number() == 0 ? 1 : 0);
        break;
      case '~':
        push_number(wrap(~bits(pop_number())));
        break;
      case '+': case '-': case '*': case '/': case 'm': case 'A': case 'O':
      case '&': case '|': case '^': case '=': case '<': case '>': {
        // The right operand was pushed last and comes off first: "%{10}%{3}%-" computes 10 - 3 and
        // pushes 7.
        std::int32_t y = pop_number();
        std::int32_t x = pop_number();
        push_number(binary(op, x, y));
        break;
      }
      default:  // %? and %; mark places only; unknown operators do nothing
        break;
    }
  }

  static std::int32_t binary(char op, std::int32_t x, std::int32_t y) {
    switch (op) {
      case '+': return wrap(bits(x) + bits(y));
      case '-': return wrap(bits(x) - bits(y));
      case '*': return wrap(bits(x) * bits(y));
      case '/':
        if (y == 0) return 0;
        // The smallest int32 divided by -1 does not fit and would be undefined; the unsigned
        // negation gives the smallest value back. The remainder below avoids the same division by
        // answering 0 for -1.
        if (y == -1) return wrap(0u - bits(x));
        return x / y;
      case 'm':
        if (y == 0 || y == -1) return 0;
        return x % y;
      case 'A': return (x != 0 && y != 0) ? 1 : 0;
      case 'O': return (x != 0 || y != 0) ? 1 : 0;
      case '&': return wrap(bits(x) & bits(y));
      case '|': return wrap(bits(x) | bits(y));
      case '^': return wrap(bits(x) ^ bits(y));
      case '=': return x == y ? 1 : 0;
      case '<': return x < y ? 1 : 0;
      case '>': return x > y ? 1 : 0;
      default: return 0;
    }
  }

  // %i: the first two parameters count from 1, once per expansion. In the
  // termcap style the values already on the stack are replaced from the
  // bottom, as the terminal library does; programs rely on the result.
  void increment_first_parameters() {
    // A second %i must not count up again. A number that %p pushed before the %i keeps its old
    // value, since only the stored parameters change.
    if (incremented_) return;
    incremented_ = true;
    for (std::size_t i = 0; i < 2; ++i) {
      auto* number = std::get_if<std::int32_t>(&parameters_[i]);
      if (number == nullptr) continue;
      *number = wrap(bits(*number) + 1);
      // stack_[0] is the bottom. With 4 and 9, "%i%d;%d" starts with 9 below 4; the replacement
      // leaves 5 below 10, and the output is "10;5".
      if (termcap_style_ && i < stack_.size()) stack_[i] = StackEntry{true, *number, {}};
    }
  }

  // After a false %t: on to the matching %e (its else part) or %;. After
  // a %e reached by running the then part: on to the matching %;.
  void skip_past_branch(bool stop_at_else) {
    // Counts the %? opened while skipping, so the %e and %; of a nested conditional are passed
    // over. The character after a '%' is consumed with it, which keeps the "e" in "%%e" from
    // counting as an else. Without a match the skip runs to the end of the text and the expansion
    // stops there.
    int level = 0;
    ++pos_;
    while (pos_ < text_.size()) {
      if (text_[pos_] == '%') {
        ++pos_;
        if (pos_ >= text_.size()) break;
        char c = text_[pos_];
        if (c == '?') {
          ++level;
        } else if (c == ';') {
          if (level == 0) return;
          --level;
        } else if (c == 'e' && stop_at_else && level == 0) {
          return;
        }
      }
      ++pos_;
    }
  }

  void push_parameter(std::size_t index) {
    if (const auto* number = std::get_if<std::int32_t>(&parameters_[index])) {
      push_number(*number);
    } else {
      stack_.push_back(StackEntry{false, 0, std::get<std::string>(parameters_[index])});
    }
  }

  void push_number(std::int32_t value) { stack_.push_back(StackEntry{true, value, {}}); }

  std::int32_t pop_number() {
    if (stack_.empty()) return 0;
    StackEntry entry = std::move(stack_.back());
    stack_.pop_back();
    return entry.is_number ? entry.number : 0;
  }

  std::string pop_text() {
    if (stack_.empty()) return {};
    StackEntry entry = std::move(stack_.back());
    stack_.pop_back();
    return entry.is_number ? std::string() : std::move(entry.text);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::array<TerminfoParameter, kMaxParameters> parameters_{};
  // Held by reference, so %P with an uppercase name writes straight into the caller's object,
  // which must outlive the Expander.
  TerminfoStaticVariables& statics_;
  std::array<std::int32_t, 26> dynamic_{};
  std::vector<StackEntry> stack_;
  bool incremented_ = false;
  bool termcap_style_ = false;
  std::string out_;
};

}  // namespace

TerminfoResult<std::string> expand_terminfo(std::string_view capability,
                                            std::span<const TerminfoParameter> parameters,
                                            TerminfoStaticVariables* statics) {
  // This check guards the unchecked copy in the Expander's constructor.
  if (parameters.size() > kMaxParameters) {
    return std::unexpected(TerminfoError{
        TerminfoError::Kind::Expansion,
        fmt::format("terminfo strings take at most {} parameters, {} given", kMaxParameters,
                    parameters.size())});
  }
  // Without a caller's object the uppercase variables start at 0 and are forgotten after this
  // call.
  TerminfoStaticVariables scratch;
  return Expander(capability, parameters, statics != nullptr ? *statics : scratch).run();
}

TerminfoResult<std::string> expand_terminfo(std::string_view capability,
                                            std::initializer_list<std::int32_t> parameters,
                                            TerminfoStaticVariables* statics) {
  std::vector<TerminfoParameter> values(parameters.begin(), parameters.end());
  return expand_terminfo(capability, values, statics);
}

// Looks ahead with k and moves i only once a whole delay has matched: "a$<5>b" becomes "ab", while
// "a$<5b" stays as it is.
std::string strip_terminfo_delays(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '$' && i + 2 < text.size() && text[i + 1] == '<' &&
        (is_digit(text[i + 2]) || text[i + 2] == '.')) {
      std::size_t k = i + 2;
      while (k < text.size() && is_digit(text[k])) ++k;
      if (k < text.size() && text[k] == '.') {
        ++k;
        while (k < text.size() && is_digit(text[k])) ++k;
      }
      while (k < text.size() && (text[k] == '*' || text[k] == '/')) ++k;
      if (k < text.size() && text[k] == '>') {
        i = k + 1;
        continue;
      }
    }
    // Reached also when a delay failed to match. Only this one character is copied, and the search
    // starts again right after it.
    out += text[i];
    ++i;
  }
  return out;
}

}  // namespace terminfo
