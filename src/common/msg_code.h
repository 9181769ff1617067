#pragma once
// The codes of the message catalogue, by what they say. The number of each
// is what the pages receive as "Code" and what the catalogue is keyed by:
// a value never changes, a new message gets a new one.
#include <array>
#include <cstdint>

namespace mistrova {

enum class MsgCode : std::uint64_t {
    Success = 0,
    Failed = 1,
    AccountCreationFailed = 2,
    AccountCreatedNameNotWritten = 3,  // created; writing its name failed
    AccountCreatedNameTaken = 4,       // created; its name belongs to another account
    DatabaseWriteFailed = 5,
    NameExists = 6,
    PrivateKeyUnreadable = 7,  // the private key's format is wrong
    KeyFileReadFailed = 8,
    KeyFileDecryptFailed = 9,
    AddressKeyMismatch = 10,
    ExportFileOpenFailed = 11,
    NodeConnectFailed = 12,
    EthToWeiFailed = 13,
    ChainInfoFailed = 14,
    SendTransactionFailed = 15,
    SignTransactionFailed = 16,
    BalanceFailed = 17,
    DatabaseOpenFailed = 18,
    ParameterError = 19,
    FileOpenError = 20,
    ContractBinDecodeFailed = 21,
    GasEstimateFailed = 22,
    NodeNotConfigured = 23,
    AbiArgumentsFailed = 24,  // the ABI parameters could not be assembled
    ContractCallFailed = 25,
    AbiFileParseFailed = 26,
    AccountNotFound = 27,
    ContractDirNotConfigured = 28,
    ParameterEmpty = 29,
    PasswordsDiffer = 30,
    FunctionEmpty = 31,  // no function: the ABI file is to be loaded first
    TooFewOutputs = 32,
    PasswordEmpty = 33,
    TransactionSent = 34,  // its text ends where the transaction id follows
    AccountExists = 35,
    AlreadyExists = 36,
    DataSpaceInitialised = 37,
    DataSpaceNotInitialised = 38,
    PasswordTooShort = 39,  // empty or shorter than 8 characters
    PasswordError = 40,
    ConfirmModify = 41,
    ConfirmDelete = 42,
    AccountNotExist = 43,
    TokenNotAssociated = 44,  // the account is not associated with this token
    ShowDataBeforeModify = 45,
    PreviewUnavailable = 46,     // unknown, already sent, expired or outdated
    PreviewNotOnSolana = 47,     // no longer answered: the number stays taken
    WarnContractRecipient = 48,  // the warnings of a transaction preview
    WarnSelfRecipient = 49,
    WarnOverBalance = 50,
    WarnUnlimitedApproval = 51,
    WarnReverts = 52,
    WarnEmptyRecipient = 53,
    WarnEmptySolRecipient = 54,   // Solana: no account or no lamports at the recipient
    WarnOverTokenBalance = 55,    // Solana: more tokens than the source account holds
    WarnNewRecipient = 56,        // never paid by this wallet on this network, not a contact
    WarnLookalike = 57,           // resembles a known address (the text names it)
    BlockhashExpired = 58,        // Solana: the preview's block hash has expired
    ContactNotFound = 59,
    NotReplaceable = 60,          // not a pending transaction of this wallet's activity
    // Recovery phrases (70-79).
    PhraseWordUnknown = 70,  // a word in no list; the detail is its position
    PhraseChecksumWrong = 71,  // every word known; the checksum does not hold
    PhraseWordCount = 72,
    PhraseHeldAlready = 73,  // another phrase is stored: one phrase per wallet
    PhraseNotHeld = 74,
    PhraseOptionsWrong = 75,  // word list or word count of a new phrase
    AccountTypeUnknown = 76,
    PhraseNotText = 77,
};

// Every code, for the check that the names and the catalogue agree.
inline constexpr std::array kAllMsgCodes = {
    MsgCode::Success,
    MsgCode::Failed,
    MsgCode::AccountCreationFailed,
    MsgCode::AccountCreatedNameNotWritten,
    MsgCode::AccountCreatedNameTaken,
    MsgCode::DatabaseWriteFailed,
    MsgCode::NameExists,
    MsgCode::PrivateKeyUnreadable,
    MsgCode::KeyFileReadFailed,
    MsgCode::KeyFileDecryptFailed,
    MsgCode::AddressKeyMismatch,
    MsgCode::ExportFileOpenFailed,
    MsgCode::NodeConnectFailed,
    MsgCode::EthToWeiFailed,
    MsgCode::ChainInfoFailed,
    MsgCode::SendTransactionFailed,
    MsgCode::SignTransactionFailed,
    MsgCode::BalanceFailed,
    MsgCode::DatabaseOpenFailed,
    MsgCode::ParameterError,
    MsgCode::FileOpenError,
    MsgCode::ContractBinDecodeFailed,
    MsgCode::GasEstimateFailed,
    MsgCode::NodeNotConfigured,
    MsgCode::AbiArgumentsFailed,
    MsgCode::ContractCallFailed,
    MsgCode::AbiFileParseFailed,
    MsgCode::AccountNotFound,
    MsgCode::ContractDirNotConfigured,
    MsgCode::ParameterEmpty,
    MsgCode::PasswordsDiffer,
    MsgCode::FunctionEmpty,
    MsgCode::TooFewOutputs,
    MsgCode::PasswordEmpty,
    MsgCode::TransactionSent,
    MsgCode::AccountExists,
    MsgCode::AlreadyExists,
    MsgCode::DataSpaceInitialised,
    MsgCode::DataSpaceNotInitialised,
    MsgCode::PasswordTooShort,
    MsgCode::PasswordError,
    MsgCode::ConfirmModify,
    MsgCode::ConfirmDelete,
    MsgCode::AccountNotExist,
    MsgCode::TokenNotAssociated,
    MsgCode::ShowDataBeforeModify,
    MsgCode::PreviewUnavailable,
    MsgCode::PreviewNotOnSolana,
    MsgCode::WarnContractRecipient,
    MsgCode::WarnSelfRecipient,
    MsgCode::WarnOverBalance,
    MsgCode::WarnUnlimitedApproval,
    MsgCode::WarnReverts,
    MsgCode::WarnEmptyRecipient,
    MsgCode::WarnEmptySolRecipient,
    MsgCode::WarnOverTokenBalance,
    MsgCode::WarnNewRecipient,
    MsgCode::WarnLookalike,
    MsgCode::BlockhashExpired,
    MsgCode::ContactNotFound,
    MsgCode::NotReplaceable,
    MsgCode::PhraseWordUnknown,
    MsgCode::PhraseChecksumWrong,
    MsgCode::PhraseWordCount,
    MsgCode::PhraseHeldAlready,
    MsgCode::PhraseNotHeld,
    MsgCode::PhraseOptionsWrong,
    MsgCode::AccountTypeUnknown,
    MsgCode::PhraseNotText,
};

// The number the pages see.
[[nodiscard]] constexpr std::uint64_t codeNumber(MsgCode code) { return static_cast<std::uint64_t>(code); }

}  // namespace mistrova
