// Our answers for the inputs of a fuzz corpus, as JSON, for a comparison
// with a reference implementation in another language
// (tests/interop/fuzz_corpus_reference.test.mjs compares them with the
// JavaScript libraries of tests/peers).
//
//   fuzz-reference-answers base58 <folder>
//     [{"file", "input": hex, "encoded": base58 of the bytes,
//       "decoded": hex of the bytes read as base58 text, or null}]
//   fuzz-reference-answers abi <folder>
//     [{"file", "types": [canonical type texts], "input": hex of the data,
//       "encoded": hex of encode(decode(data)), "values": the values decoded
//       (integers as decimal text, bools as JSON bools, addresses, bytes and
//       strings as 0x-hex of their bytes, lists as JSON lists)}] -- one entry
//     per reading of an input (see abi_decode_fuzz.cpp) that decodes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "abi_type_builder.h"
#include "abicodec/codec.h"
#include "abicodec/contract_abi.h"
#include "abicodec/type.h"
#include "base/hex.h"
#include "crypto/base58.h"
#include "fuzz_support.h"

namespace {

using namespace mistrova;
using nlohmann::json;
namespace fs = std::filesystem;

std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

json base58Answer(std::span<const std::uint8_t> input) {
    auto decoded = crypto::base58Decode(fuzz::asText(input.data(), input.size()));
    return {{"input", toHex(input)},
            {"encoded", crypto::base58Encode(input)},
            {"decoded", decoded ? json(toHex(*decoded)) : json()}};
}

json valueJson(const abi::Value& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, abi::Value::List>) {
                json list = json::array();
                for (const abi::Value& item : v) list.push_back(valueJson(item));
                return list;
            } else if constexpr (std::is_same_v<T, BigInteger>) {
                return v.str();
            } else if constexpr (std::is_same_v<T, bool>) {
                return v;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return "0x" + toHex(std::string_view(v));
            } else {
                return "0x" + toHex(std::span<const std::uint8_t>(v.data(), v.size()));
            }
        },
        value.data);
}

void addAbiAnswer(const std::vector<abi::Type>& types, std::span<const std::uint8_t> data, json& out) {
    if (types.empty()) return;
    auto values = abi::decode(types, data);
    if (!values) return;
    auto encoded = abi::encode(types, *values);
    if (!encoded) return;
    json texts = json::array();
    for (const abi::Type& type : types) texts.push_back(type.canonical());
    json shown = json::array();
    for (const abi::Value& value : *values) shown.push_back(valueJson(value));
    out.push_back({{"types", texts}, {"input", toHex(data)}, {"encoded", toHex(*encoded)}, {"values", shown}});
}

json abiAnswers(std::span<const std::uint8_t> input) {
    json out = json::array();
    const auto [abiText, returned] = fuzz::splitAt(fuzz::asText(input.data(), input.size()), std::string_view("\0", 1));
    if (auto contract = abi::parseContractAbi(abiText)) {
        for (const abi::Function& function : contract->functions) {
            addAbiAnswer(function.outputTypes(), fuzz::bytesOf(returned), out);
            addAbiAnswer(function.inputTypes(), fuzz::bytesOf(returned), out);
        }
    }
    fuzz::TypeBuilder builder(input);
    const fuzz::BuiltType built = builder.build();
    if (auto type = abi::parseTypeName(built.text)) addAbiAnswer({*type}, builder.rest(), out);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "base58" && std::string(argv[1]) != "abi")) {
        std::cerr << "usage: fuzz-reference-answers base58|abi <corpus folder>\n";
        return 2;
    }
    const std::string kind = argv[1];
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(argv[2])) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    json answers = json::array();
    for (const fs::path& file : files) {
        const std::vector<std::uint8_t> input = readFile(file);
        if (kind == "base58") {
            json answer = base58Answer(input);
            answer["file"] = file.filename().string();
            answers.push_back(std::move(answer));
        } else {
            for (json answer : abiAnswers(input)) {
                answer["file"] = file.filename().string();
                answers.push_back(std::move(answer));
            }
        }
    }
    std::cout << answers.dump() << "\n";
    return 0;
}
