// Amount texts as a person types them: the decimal reader and the unit
// helpers of both chains. Input: the text.
//
// Properties: an accepted amount shows as a text that reads back as the
// same amount, and the general and the per-chain readers agree.
#include "base/decimal.h"
#include "base/diagnostics.h"
#include "common/amount.h"
#include "ethchain/ether_units.h"
#include "fuzz_support.h"
#include "solchain/lamports.h"

using namespace mistrova;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Refused numbers write a diagnostic line each; keep the run quiet.
    setDiagnosticSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::asText(data, size));
    (void)parseDecimalDigits(text);
    (void)parseSignedDecimal(text);
    (void)IsNumber(text);

    for (int unit : {0, 6, 9, 18}) {
        auto small = ToSmall(unit, text);
        if (!small || small->empty()) continue;
        FUZZ_CHECK(small->find_first_not_of("0123456789") == std::string::npos, "base units are digits");
        auto again = ToSmall(unit, ToBig(unit, *small));
        FUZZ_CHECK(again && *again == *small, "ToBig of an amount reads back as the amount");
    }
    if (!text.empty() && text.size() < 200 && text.find_first_not_of("0123456789") == std::string::npos) {
        (void)ToBig(18, text);
    }

    if (auto wei = ethchain::etherTowei(text)) {
        auto again = ethchain::etherTowei(ethchain::weiToether(*wei));
        FUZZ_CHECK(again && *again == *wei, "ether text of an amount reads back as the amount");
        auto small = ToSmall(ethchain::kEtherDecimals, text);
        FUZZ_CHECK(small && (small->empty() ? *wei == 0 : withoutLeadingZeros(*small) == wei->str()),
                   "etherTowei and ToSmall agree");
    }
    if (auto lamports = solchain::solTolam(text)) {
        auto again = solchain::solTolam(solchain::lamToSol(*lamports));
        FUZZ_CHECK(again && *again == *lamports, "SOL text of an amount reads back as the amount");
    }
    return 0;
}
