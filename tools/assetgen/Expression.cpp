/*
 * Evaluates arithmetic text while parsing it, without building a tree. Each precedence level is a
 * method that calls the next tighter one: sum(), product(), unary(), primary(); and primary() goes
 * back to sum() for parentheses and to call() for functions. They share the position pos_, which
 * only moves forward. An empty result means that fail() has stored a reason, and it is passed up
 * until run() hands the reason out.
 */
#include "Expression.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace assetgen {

namespace {

// Holds a view of the text and a reference to the lookup, so both must outlive it; evaluate() uses
// it within one statement.
class Parser {
public:
    Parser(std::string_view text, const Expression::Lookup& lookup) : s_(text), lookup_(lookup) {}

    std::optional<double> run(std::string* error) {
        std::optional<double> v = sum();
        skipSpace();
        if (v && pos_ != s_.size()) fail("unexpected '" + std::string(1, s_[pos_]) + "'");
        if (!error_.empty()) {
            if (error) *error = error_;
            return std::nullopt;
        }
        // v has a value here, because each path that returns nothing has called fail(). Overflow
        // and invalid powers, such as pow(-1, 0.5), are caught by this test.
        if (!std::isfinite(*v)) {
            if (error) *error = "result is not a finite number";
            return std::nullopt;
        }
        return v;
    }

private:
    void fail(const std::string& why) {
        if (error_.empty()) error_ = why;
    }
    void skipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    bool eat(char c) {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::optional<double> sum() {
        std::optional<double> v = product();
        // Looping groups from the left: 10 - 4 - 3 is 3.
        while (v) {
            if (eat('+')) {
                std::optional<double> r = product();
                if (!r) return r;
                *v += *r;
            } else if (eat('-')) {
                std::optional<double> r = product();
                if (!r) return r;
                *v -= *r;
            } else {
                break;
            }
        }
        return v;
    }

    std::optional<double> product() {
        std::optional<double> v = unary();
        while (v) {
            char op = 0;
            for (char c : {'*', '/', '%'})
                if (!op && eat(c)) op = c;
            if (!op) break;
            std::optional<double> r = unary();
            if (!r) return r;
            // The remainder is floored and takes the sign of the divisor: -7 % 3 is -7 - 3 * (-3)
            // = 2. Zero is refused for / and % alike.
            if (op == '*') {
                *v *= *r;
            } else if (*r == 0) {
                fail("division by zero");
                return std::nullopt;
            } else if (op == '/') {
                *v /= *r;
            } else {
                *v = *v - *r * std::floor(*v / *r);
            }
        }
        return v;
    }

    std::optional<double> unary() {
        // Recursion lets signs stack, so --2 is 2. The minus binds tighter than * and %.
        if (eat('-')) {
            std::optional<double> v = unary();
            if (v) *v = -*v;
            return v;
        }
        return primary();
    }

    std::optional<double> primary() {
        skipSpace();
        if (eat('(')) {
            std::optional<double> v = sum();
            if (v && !eat(')')) {
                fail("missing ')'");
                return std::nullopt;
            }
            return v;
        }
        if (pos_ < s_.size() &&
            (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) {
            size_t start = pos_;
            while (pos_ < s_.size() &&
                   (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.'))
                ++pos_;
            // strtod needs a terminated string, which a view does not give. The scan takes a whole
            // run of digits and dots, so "1.2.3" arrives in one piece and fails, as strtod stops
            // at the second dot.
            std::string number(s_.substr(start, pos_ - start));
            char* end = nullptr;
            double v = std::strtod(number.c_str(), &end);
            if (*end != 0) {
                fail("bad number '" + number + "'");
                return std::nullopt;
            }
            return v;
        }
        size_t start = pos_;
        while (pos_ < s_.size() &&
               (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
            ++pos_;
        if (start == pos_) {
            fail(pos_ < s_.size() ? "unexpected '" + std::string(1, s_[pos_]) + "'"
                                  : "expression ends too early");
            return std::nullopt;
        }
        std::string_view name = s_.substr(start, pos_ - start);
        // A bracket makes it a call, even after a space. pi is tested before the lookup, so a
        // parameter of that name is not reached.
        if (eat('(')) return call(name);
        if (name == "pi") return std::numbers::pi;
        std::optional<double> v = lookup_(name);
        if (!v) fail("no numeric parameter '" + std::string(name) + "'");
        return v;
    }

    std::optional<double> call(std::string_view name) {
        std::vector<double> args;
        if (!eat(')')) {
            do {
                std::optional<double> a = sum();
                if (!a) return a;
                args.push_back(*a);
            } while (eat(','));
            if (!eat(')')) {
                fail("missing ')' after the arguments of " + std::string(name));
                return std::nullopt;
            }
        }
        // A wrong count records its error, and the tests below then run on to "unknown function",
        // which fail() ignores because it keeps the first reason.
        auto need = [&](size_t n) {
            if (args.size() == n) return true;
            fail(std::string(name) + " takes " + std::to_string(n) + " argument(s)");
            return false;
        };
        constexpr double kRad = std::numbers::pi / 180.0;
        if (name == "sin" && need(1)) return std::sin(args[0] * kRad);
        if (name == "cos" && need(1)) return std::cos(args[0] * kRad);
        if (name == "abs" && need(1)) return std::fabs(args[0]);
        if (name == "floor" && need(1)) return std::floor(args[0]);
        // Negative input counts as 0, so a tiny rounding error below zero does not give NaN.
        if (name == "sqrt" && need(1)) return std::sqrt(std::fmax(args[0], 0.0));
        if (name == "min" && need(2)) return std::fmin(args[0], args[1]);
        if (name == "max" && need(2)) return std::fmax(args[0], args[1]);
        if (name == "pow" && need(2)) return std::pow(args[0], args[1]);
        // Linear blend a..b at t, and t held to 0..1.
        if (name == "mix" && need(3)) return args[0] + (args[1] - args[0]) * args[2];
        // mix itself does not limit t: mix(10, 20, 1.5) is 25, but mix(10, 20, clamp(1.5)) is 20.
        if (name == "clamp" && need(1)) return std::fmin(std::fmax(args[0], 0.0), 1.0);
        fail("unknown function '" + std::string(name) + "'");
        return std::nullopt;
    }

    std::string_view s_;
    const Expression::Lookup& lookup_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

std::optional<double> Expression::evaluate(std::string_view text, const Lookup& lookup,
                                           std::string* error) {
    return Parser(text, lookup).run(error);
}

std::string Expression::format(double value) {
    double rounded = std::round(value * 1000.0) / 1000.0;
    if (rounded == 0) rounded = 0;  // no "-0"
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", rounded);
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    // Stripping zeros stops at the dot, so "100.000" loses only its decimals and gives "100";
    // "12.500" gives "12.5".
    if (out.back() == '.') out.pop_back();
    return out;
}

}  // namespace assetgen
