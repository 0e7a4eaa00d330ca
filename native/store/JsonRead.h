#pragma once
// Bounded reads of JSON values that come from outside (server answers, configuration files).
// A field that is absent keeps its default; a field that is present with the wrong type or an
// out-of-range number makes the read fail, so the caller can drop the whole record.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mora {

using Json = nlohmann::json;

class JsonRead {
public:
    // Whole numbers in the int range; a float or an overflowing value is refused.
    static std::optional<int> asInt(const Json& v);
    // true/false or an integer (non-zero = true).
    static std::optional<bool> asBool(const Json& v);

    // Each returns false when the key is present but unusable; absent leaves `out` alone.
    static bool field(const Json& obj, const char* key, int& out);
    static bool field(const Json& obj, const char* key, bool& out);
    static bool field(const Json& obj, const char* key, std::string& out);
    static bool field(const Json& obj, const char* key, std::optional<int>& out);
    static bool intList(const Json& obj, const char* key, std::vector<int>& out);
    // An object whose values are texts or whole numbers, added to `out` as text (numbers in
    // decimal); false when the value is not such an object.
    static bool textMap(const Json& value, std::map<std::string, std::string>& out);
    // A value that must be an array of whole numbers; `out` is set only when it is.
    static bool intArray(const Json& value, std::vector<int>& out);

    // Every element of an array made into a record by `make`; false when the value is not an
    // array or `make` gives nothing for an element. Records made before that stay in `out`.
    template <class Record, class Make>
    static bool list(const Json& value, Make make, std::vector<Record>& out) {
        if (!value.is_array()) return false;
        for (const auto& e : value) {
            auto record = make(e);
            if (!record) return false;
            out.push_back(record);
        }
        return true;
    }

    // A wire key and the field of a record it fills, for records that keep their figures in
    // an array indexed by their Field enum.
    template <class Field>
    struct FieldKey {
        const char* name;
        Field field;
    };

    // Decimal text to int with overflow checks ("12", "-3"); anything else is nullopt.
    static std::optional<int> parseInt(std::string_view text);

    // Nesting depth of a JSON text, counted without parsing (brackets inside strings do not
    // count); lets callers refuse pathological input before building a tree.
    static int nestingDepth(std::string_view text);
};

}  // namespace mora
