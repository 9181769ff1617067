#pragma once
// A type built from the first bytes of a fuzz input, in two spellings; the
// abi_decode target and the reference comparison read its corpus alike.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

namespace mistrova::fuzz {

// One type in two spellings: the type text ("(uint8,string)[3][]") and the
// ABI parameter ({"type":"tuple[3][]","components":[...]}).
struct BuiltType {
    std::string text;
    nlohmann::json param;
};

// Reads a type from the front of the bytes; a byte that runs out reads as 0.
class TypeBuilder {
public:
    explicit TypeBuilder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    BuiltType build() { return type(0); }
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(std::min(pos_, bytes_.size())); }

private:
    static constexpr int kMaxDepth = 6;
    static constexpr int kMaxNodes = 48;  // keeps the texts short of the parser's length limit

    std::uint8_t next() { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }

    BuiltType type(int depth) {
        const std::uint8_t op = next();
        const bool leaf = depth >= kMaxDepth || ++nodes_ > kMaxNodes;
        if (leaf || op % 8 < 3) return elementary(op >> 3);
        if (op % 8 == 3) return tuple(1 + (op >> 3) % 3, depth);
        BuiltType inner = type(depth + 1);
        const std::string suffix = op % 8 == 7 ? "[]" : "[" + count() + "]";
        inner.text += suffix;
        inner.param["type"] = inner.param["type"].get<std::string>() + suffix;
        return inner;
    }

    static BuiltType elementary(unsigned pick) {
        static const char* const names[] = {"uint256", "uint8",   "int64",    "address", "bool",   "bytes32",
                                            "bytes1",  "function", "bytes",   "string",  "int256", "uint24",
                                            "uint",    "bytes0",   "uint7",   "fixed"};
        const char* name = names[pick % std::size(names)];
        return {name, nlohmann::json{{"type", name}}};
    }

    BuiltType tuple(unsigned members, int depth) {
        BuiltType out{"(", nlohmann::json{{"type", "tuple"}, {"components", nlohmann::json::array()}}};
        for (unsigned i = 0; i < members; ++i) {
            BuiltType member = type(depth + 1);
            out.text += (i > 0 ? "," : "") + member.text;
            out.param["components"].push_back(std::move(member.param));
        }
        out.text += ")";
        return out;
    }

    // A fixed length: small ones, the lengths at and around the parser's
    // limit, and any 16-bit value (products of those wrap a size_t).
    std::string count() {
        const std::uint8_t c = next();
        static const char* const edges[] = {"65536", "65535", "65537", "32768", "4096",  "1024",
                                            "256",   "0",     "01",    "859",   "15030", "9999999",
                                            "10000000", "4294967296", "18446744073709551616", "3"};
        switch (c >> 6) {
            case 0: return std::to_string(1 + c % 8);
            case 1: return edges[c % std::size(edges)];
            case 2: return "65536";
            default: {
                const unsigned high = next();
                return std::to_string(1 + (high << 8 | next()));
            }
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    int nodes_ = 0;
};

}  // namespace mistrova::fuzz
