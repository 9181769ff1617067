/*
 * Turns type text into a Type tree and works out a tree's canonical name, whether it is dynamic
 * and how much head it takes. parseTypeName reads a whole text, nested tuples included, through
 * NameParser, while makeType is handed the tuple members ready-made; both take base names from
 * elementary, wrap them in withSuffixes and end in checked. Only that last step holds the whole
 * tree to the depth and size limits, so a result of the earlier steps must not be returned without
 * it.
 */
#include "abicodec/type.h"

#include <algorithm>
#include <cctype>

#include "abicodec/sizes.h"

namespace mistrova::abi {
namespace {

using Kind = Type::Kind;

// Decimal digits without a leading zero, at most 7 of them (the largest
// size any type takes is far below that).
bool readSize(std::string_view digits, std::size_t& out) {
    // Seven digits give at most 9999999, so the sum below cannot overflow; the callers apply their
    // own tighter limits.
    if (digits.empty() || digits.size() > 7 || digits[0] == '0') return false;
    out = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

// Whole names are matched first, then a prefix with a size: "uint24" leaves "24" for readSize.
// Zero never gets through, since readSize refuses a leading zero, and a size such as 12 in
// "uint12" falls through to the error at the end.
Result<Type> elementary(std::string_view name) {
    const std::string text(name);
    if (name == "address") return Type{Kind::Address, 160, {}};
    if (name == "bool") return Type{Kind::Bool, 8, {}};
    if (name == "string") return Type{Kind::String, 0, {}};
    if (name == "bytes") return Type{Kind::Bytes, 0, {}};
    if (name == "function") return Type{Kind::Function, 24, {}};
    if (name == "uint") return Type{Kind::Uint, 256, {}};
    if (name == "int") return Type{Kind::Int, 256, {}};
    if (name.starts_with("fixed") || name.starts_with("ufixed")) return fail("unsupported type: " + text);
    std::size_t size = 0;
    if (name.starts_with("uint") && readSize(name.substr(4), size)) {
        if (size % 8 == 0 && size <= 256) return Type{Kind::Uint, size, {}};
    } else if (name.starts_with("int") && readSize(name.substr(3), size)) {
        if (size % 8 == 0 && size <= 256) return Type{Kind::Int, size, {}};
    } else if (name.starts_with("bytes") && readSize(name.substr(5), size)) {
        if (size <= 32) return Type{Kind::FixedBytes, size, {}};
    }
    return fail("invalid type: " + text);
}

// Applies the array suffixes ("[2][]") that follow a base type, left to right.
Result<Type> withSuffixes(Type base, std::string_view suffixes, std::string_view whole) {
    // Each turn wraps what was built so far, so the leftmost suffix ends up innermost:
    // "uint8[2][]" becomes a dynamic array of uint8[2]. Without suffixes the base comes back
    // unchanged.
    while (!suffixes.empty()) {
        const std::size_t close = suffixes.find(']');
        if (suffixes[0] != '[' || close == std::string_view::npos) {
            return fail("invalid type: " + std::string(whole));
        }
        // The text starts with '[' here, so close is at least 1 and the length cannot wrap; for
        // "[]" it is 0.
        const std::string_view inside = suffixes.substr(1, close - 1);
        Type array;
        if (inside.empty()) {
            array.kind = Kind::Array;
            array.size = 0;
        } else {
            array.kind = Kind::FixedArray;
            if (!readSize(inside, array.size) || array.size > kMaxFixedArrayLength) {
                return fail("invalid array length in type: " + std::string(whole));
            }
        }
        array.components.push_back(std::move(base));
        base = std::move(array);
        suffixes.remove_prefix(close + 1);
    }
    return base;
}

// A leaf counts as 1 and each array or tuple around it adds 1, so "(uint8[])[2]" has depth 4.
std::size_t depthOf(const Type& type) {
    std::size_t deepest = 0;
    for (const Type& c : type.components) deepest = std::max(deepest, depthOf(c));
    return deepest + 1;
}

// Every static part must fit the size limit, also one held inside a dynamic
// type ("uint256[65536][65536][]"): the decoder divides and adds by the
// head sizes of the elements it reads.
bool sizesFit(const Type& type) {
    // For a static type headSize walks everything below it, but for a dynamic one it answers 32
    // without looking inside, so there the components are tried one by one. bytes and string have
    // none and pass.
    if (!type.isDynamic()) return type.headSize().has_value();
    return std::all_of(type.components.begin(), type.components.end(), sizesFit);
}

// Depth and static size limits, checked once on every type we build.
Result<Type> checked(Type type, std::string_view whole) {
    // Depth goes first, so that the size walk, which asks isDynamic again at each level, only runs
    // on shallow trees.
    if (depthOf(type) > kMaxTypeDepth) return fail("type nested too deeply: " + std::string(whole.substr(0, 64)));
    if (!sizesFit(type)) return fail("type too large: " + std::string(whole.substr(0, 64)));
    return type;
}

// Recursive descent over one text, with pos_ as the only moving state: each parse call starts
// there and leaves it just past what it consumed. text_ is a view, so the text must outlive the
// parser.
class NameParser {
public:
    explicit NameParser(std::string_view text) : text_(text) {}

    Result<Type> parse(std::size_t depth) {
        // Stops the recursion itself, which only tuples cause. Array levels are added in a loop
        // and counted later by checked.
        if (depth > kMaxTypeDepth) return fail("type nested too deeply");
        Type base;
        if (peek() == '(') {
            ++pos_;
            base.kind = Kind::Tuple;
            base.size = 0;
            if (peek() == ')') return fail("empty tuple in type: " + std::string(text_));
            while (true) {
                // A trailing comma, as in "(uint8,)", fails in this call, because elementary is
                // given an empty name.
                auto member = parse(depth + 1);
                if (!member) return member;
                base.components.push_back(std::move(*member));
                if (peek() == ',') { ++pos_; continue; }
                if (peek() == ')') { ++pos_; break; }
                return fail("invalid type: " + std::string(text_));
            }
        } else {
            const std::size_t start = pos_;
            while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
            auto simple = elementary(text_.substr(start, pos_ - start));
            if (!simple) return simple;
            base = std::move(*simple);
        }
        const std::size_t start = pos_;
        // Takes brackets and digits in any order; withSuffixes refuses misplaced ones such as
        // "[2]3".
        while (pos_ < text_.size() && (text_[pos_] == '[' || text_[pos_] == ']' ||
                                       std::isdigit(static_cast<unsigned char>(text_[pos_])))) {
            ++pos_;
        }
        return withSuffixes(std::move(base), text_.substr(start, pos_ - start), text_);
    }
    // parse stops without an error at the first character it cannot use, as in "uint8)", so this
    // must be asked before its result is accepted.
    bool atEnd() const { return pos_ == text_.size(); }

private:
    // The '\0' given at the end matches no expected character, so an unclosed "(uint8" ends in an
    // error.
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string Type::canonical() const {
    switch (kind) {
        case Kind::Uint: return "uint" + std::to_string(size);
        case Kind::Int: return "int" + std::to_string(size);
        case Kind::Address: return "address";
        case Kind::Bool: return "bool";
        case Kind::FixedBytes: return "bytes" + std::to_string(size);
        case Kind::Function: return "function";
        case Kind::Bytes: return "bytes";
        case Kind::String: return "string";
        case Kind::FixedArray: return element().canonical() + "[" + std::to_string(size) + "]";
        case Kind::Array: return element().canonical() + "[]";
        case Kind::Tuple: {
            std::string out = "(";
            for (std::size_t i = 0; i < components.size(); ++i) {
                if (i > 0) out += ",";
                out += components[i].canonical();
            }
            return out + ")";
        }
    }
    return "";
}

bool Type::isDynamic() const {
    switch (kind) {
        case Kind::Bytes:
        case Kind::String:
        case Kind::Array: return true;
        // The length plays no part: bytes[2] is dynamic, bytes32[2] is not. The element must
        // already be in components.
        case Kind::FixedArray: return element().isDynamic();
        case Kind::Tuple:
            return std::any_of(components.begin(), components.end(), [](const Type& t) { return t.isDynamic(); });
        default: return false;
    }
}

Result<std::size_t> Type::headSize() const {
    if (isDynamic()) return 32;
    std::optional<std::size_t> total = 32;
    if (kind == Kind::FixedArray) {
        auto element = this->element().headSize();
        if (!element) return element;
        // uint256[65536] takes 65536 * 32 = 2097152 bytes and fits; uint256[65536][9] would take
        // 18874368, above the limit of 16777216.
        total = multiplySizes(size, *element);
    } else if (kind == Kind::Tuple) {
        total = 0;
        for (const Type& t : components) {
            auto member = t.headSize();
            if (!member) return member;
            total = addSizes(*total, *member);
            // Leaving at once keeps the next turn from reading an empty total.
            if (!total || *total > kMaxStaticSize) break;
        }
    }
    if (!total || *total > kMaxStaticSize) return fail("type too large: " + canonical().substr(0, 64));
    return *total;
}

Result<Type> parseTypeName(std::string_view text) {
    // An array level costs at least two characters, so this also bounds how deep a tree can get
    // before checked measures it.
    if (text.size() > 4096) return fail("type text too long");
    NameParser parser(text);
    auto type = parser.parse(1);
    if (!type) return type;
    if (!parser.atEnd()) return fail("invalid type: " + std::string(text));
    return checked(std::move(*type), text);
}

Result<Type> makeType(std::string_view text, std::vector<Type> tupleMembers) {
    if (text.size() > 4096) return fail("type text too long");
    // Without a bracket the whole text is the base and the suffixes are empty.
    const std::size_t bracket = std::min(text.find('['), text.size());
    const std::string_view base = text.substr(0, bracket);
    Type type;
    if (base == "tuple") {
        if (tupleMembers.empty()) return fail("tuple without components");
        type.kind = Kind::Tuple;
        type.size = 0;
        type.components = std::move(tupleMembers);
    } else {
        auto simple = elementary(base);
        if (!simple) return simple;
        type = std::move(*simple);
    }
    auto full = withSuffixes(std::move(type), text.substr(bracket), text);
    if (!full) return full;
    // The members' own depth and size count again here, since the tuple and its suffixes add to
    // both.
    return checked(std::move(*full), text);
}

}  // namespace mistrova::abi
