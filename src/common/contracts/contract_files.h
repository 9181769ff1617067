#pragma once
// The contract folder (setting "contractDir"): its ".abi" and ".bin" files,
// named by the pages without the folder.
#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "abicodec/contract_abi.h"
#include "base/error.h"
#include "common/failure.h"

namespace mistrova::contracts {

// Larger files are refused: no ABI or bytecode comes near it.
inline constexpr std::size_t kMaxContractFile = 16u << 20;

// The text of a file of the contract folder. Only a plain file name of that
// folder is accepted (no "/", not starting with "."), so a page cannot make
// us read elsewhere; an unset folder is a failure, not the root folder.
[[nodiscard]] Result<std::string> readContractFile(const std::string& file);

// LoadABI: a data answer with the built-in text when file is one of
// builtins and G_Abis holds a text for it, else with the folder file's
// content; FileOpenError with the reason when the file cannot be read.
[[nodiscard]] std::string loadAbiAnswer(const std::string& file, std::initializer_list<const char*> builtins);
// The ABI text LoadABI would answer, or its failure.
[[nodiscard]] Result<std::string> loadAbiText(const std::string& file, std::initializer_list<const char*> builtins);

// The ABI of a built-in name or a folder file, parsed. Refused with
// AbiFileParseFailed: without detail when it cannot be loaded, with the
// parser's text when it is not an ABI.
[[nodiscard]] Outcome<abi::ContractAbi> loadContractAbi(const std::string& file,
                                                        std::initializer_list<const char*> builtins);

// The page's argument list: a JSON list of texts; nullopt for anything else
// (the empty text included).
[[nodiscard]] std::optional<std::vector<std::string>> argumentTexts(const std::string& param);

// GetAbiFile / GetBinFile: reload "contractDir"; ContractDirNotConfigured
// when it is unset, FileOpenError when the folder cannot be read, else a data answer with the JSON
// list of the names ending in suffix. With no such file the list is "null",
// or the empty text when emptyAsText is set.
[[nodiscard]] std::string contractFilesAnswer(const std::string& suffix, bool emptyAsText);

}  // namespace mistrova::contracts
