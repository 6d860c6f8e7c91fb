// A caller may leave the floating-point unit in any state. In each hostile state the
// conversion must give the same texts as in the default state, raise no signal, and leave
// the state exactly as it found it.
#include <cfenv>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/conversion/known_amounts.h"
#include "tests/reference/amount_texts.h"
#include "tests/reference/outcome.h"

namespace {

using reference::Outcome;
using reference::ProductionDollarInEuro;

#if defined(__x86_64__) || defined(__i386__)
// Runs the conversion under unusual rounding, precision, subnormal and trap settings and compares
// both its results and the floating-point state with what they should be. Small register
// accessors, compiled per processor, feed ReadState and the functions that enter each hostile
// state. A test saves the current state, enters the hostile one, reads it, converts all amounts,
// reads it again and restores the saved state before it checks anything. The reference results for
// the random amounts must be computed before the first hostile state is entered, which the
// fixture's SetUp ensures.
#define KW_HAS_X87 1
uint16_t X87ControlWord() {
    uint16_t word;
    // The "fn" forms here and in X87StatusWord do not wait for pending exceptions, so reading the
    // register cannot itself set off a trap.
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}
void SetX87ControlWord(uint16_t word) {
    asm volatile("fldcw %0" : : "m"(word));
}
uint16_t X87StatusWord() {
    uint16_t word;
    asm volatile("fnstsw %0" : "=m"(word));
    return word;
}
// Bits 8 and 9 choose the x87 significand width: 00 is 24 bits, 10 is 53 and 11 is 64.
constexpr uint16_t kX87PrecisionMask = 0x0300;
#endif

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE__))
#define KW_HAS_MXCSR 1
// This register holds the SSE rounding mode, the exception masks and the sticky exception flags
// together, so comparing it whole notices a change to each of them.
uint32_t Mxcsr() {
    uint32_t word;
    asm volatile("stmxcsr %0" : "=m"(word));
    return word;
}
void SetMxcsr(uint32_t word) {
    asm volatile("ldmxcsr %0" : : "m"(word));
}
// Flush-to-zero replaces subnormal results by zero; denormals-are-zero does the same to subnormal
// operands.
constexpr uint32_t kFlushToZero = 1u << 15;
constexpr uint32_t kDenormalsAreZero = 1u << 6;
#endif

#if defined(__aarch64__)
#define KW_HAS_FPCR 1
uint64_t Fpcr() {
    uint64_t word;
    asm volatile("mrs %0, fpcr" : "=r"(word));
    return word;
}
void SetFpcr(uint64_t word) {
    asm volatile("msr fpcr, %0" : : "r"(word));
}
// The cumulative exception flags live here, apart from the control bits in FPCR.
uint64_t Fpsr() {
    uint64_t word;
    asm volatile("mrs %0, fpsr" : "=r"(word));
    return word;
}
constexpr uint64_t kFpcrFlushToZero = 1u << 24;
#endif

// Everything of the floating-point state that a caller could notice.
struct FpState {
    // Fields for registers the platform lacks stay 0 in both snapshots and so never cause a
    // difference.
    int rounding = 0;
    int raised = 0;
    int enabled = 0;
    uint16_t x87_control = 0;
    uint16_t x87_status = 0;
    uint32_t mxcsr = 0;
    uint64_t fpcr = 0;
    uint64_t fpsr = 0;
    friend bool operator==(const FpState&, const FpState&) = default;
};

std::ostream& operator<<(std::ostream& out, const FpState& state) {
    return out << std::hex << "rounding " << state.rounding << ", raised " << state.raised << ", enabled "
               << state.enabled << ", x87 control " << state.x87_control << ", x87 status " << state.x87_status
               << ", mxcsr " << state.mxcsr << ", fpcr " << state.fpcr << ", fpsr " << state.fpsr << std::dec;
}

FpState ReadState() {
    FpState state;
    state.rounding = fegetround();
    state.raised = fetestexcept(FE_ALL_EXCEPT);
    state.enabled = fegetexcept();
#ifdef KW_HAS_X87
    state.x87_control = X87ControlWord();
    // The condition codes and the stack-top field are masked out, because ordinary x87
    // instructions change them without a lasting effect on the caller.
    state.x87_status = static_cast<uint16_t>(X87StatusWord() & 0x3F);  // the exception flags
#endif
#ifdef KW_HAS_MXCSR
    state.mxcsr = Mxcsr();
#endif
#ifdef KW_HAS_FPCR
    state.fpcr = Fpcr();
    state.fpsr = Fpsr();
#endif
    return state;
}

// A hostile state: enter() sets it and returns false when the platform cannot have it.
struct HostileState {
    const char* name;
    bool (*enter)();
};

bool RoundUpward() { return fesetround(FE_UPWARD) == 0; }
bool RoundDownward() { return fesetround(FE_DOWNWARD) == 0; }
bool RoundTowardZero() { return fesetround(FE_TOWARDZERO) == 0; }
// The flags are cleared first: a pending flag would trap at once when unmasked.
bool UnmaskAllExceptions() {
    feclearexcept(FE_ALL_EXCEPT);
    // Reading the mask back catches a processor that accepts the request but does not support
    // traps.
    return feenableexcept(FE_ALL_EXCEPT) != -1 && fegetexcept() == FE_ALL_EXCEPT;
}
#ifdef KW_HAS_X87
bool X87Precision24() {
    // With both bits cleared the precision is 24 bits; the usual 0x037F becomes 0x007F, and 0x027F
    // in X87Precision53.
    SetX87ControlWord(static_cast<uint16_t>(X87ControlWord() & ~kX87PrecisionMask));
    return true;
}
bool X87Precision53() {
    SetX87ControlWord(static_cast<uint16_t>((X87ControlWord() & ~kX87PrecisionMask) | 0x0200));
    return true;
}
#endif
#ifdef KW_HAS_MXCSR
bool FlushToZero() {
    SetMxcsr(Mxcsr() | kFlushToZero);
    return true;
}
bool DenormalsAreZero() {
    SetMxcsr(Mxcsr() | kDenormalsAreZero);
    return true;
}
#endif
#ifdef KW_HAS_FPCR
bool FpcrFlushToZero() {
    SetFpcr(Fpcr() | kFpcrFlushToZero);
    // The bit is read back so that a unit which ignores the write counts as unable to enter the
    // state.
    return (Fpcr() & kFpcrFlushToZero) != 0;
}
#endif
// All of them at once, the way a careless library might leave the unit.
bool EverythingAtOnce() {
    bool entered = RoundTowardZero();
#ifdef KW_HAS_X87
    // The call stands before "&& entered" so that it runs even when an earlier step has failed.
    entered = X87Precision24() && entered;
#endif
#ifdef KW_HAS_MXCSR
    entered = FlushToZero() && DenormalsAreZero() && entered;
#endif
#ifdef KW_HAS_FPCR
    entered = FpcrFlushToZero() && entered;
#endif
    // Unmasking comes last, so the settings above are made before traps are switched on.
    UnmaskAllExceptions();  // where traps are not supported, the rest still applies
    return entered;
}

const HostileState kStates[] = {
    {"RoundUpward", RoundUpward},
    {"RoundDownward", RoundDownward},
    {"RoundTowardZero", RoundTowardZero},
    {"UnmaskedExceptions", UnmaskAllExceptions},
#ifdef KW_HAS_X87
    {"X87Precision24", X87Precision24},
    {"X87Precision53", X87Precision53},
#endif
#ifdef KW_HAS_MXCSR
    {"FlushToZero", FlushToZero},
    {"DenormalsAreZero", DenormalsAreZero},
#endif
#ifdef KW_HAS_FPCR
    {"FpcrFlushToZero", FpcrFlushToZero},
#endif
    {"EverythingAtOnce", EverythingAtOnce},
};

// GoogleTest finds this overload by argument type and prints the state's name instead of its raw
// bytes.
void PrintTo(const HostileState& state, std::ostream* out) {
    *out << state.name;
}

// The state the tests start from, restored after each hostile run.
class SavedState {
public:
    // The trap mask and the control registers are kept separately from fenv_t, so restoring them
    // does not depend on what fenv_t covers.
    SavedState() {
        fegetenv(&environment_);
        enabled_ = fegetexcept();
#ifdef KW_HAS_MXCSR
        mxcsr_ = Mxcsr();
#endif
#ifdef KW_HAS_FPCR
        fpcr_ = Fpcr();
#endif
    }
    ~SavedState() {
        // Flags are cleared and traps masked first, so that a flag raised in the hostile state
        // does not trap while the old environment is put back. The saved trap mask follows once
        // that environment is in place.
        feclearexcept(FE_ALL_EXCEPT);
        fedisableexcept(FE_ALL_EXCEPT);
        fesetenv(&environment_);
        feenableexcept(enabled_);
#ifdef KW_HAS_MXCSR
        SetMxcsr(mxcsr_);
#endif
#ifdef KW_HAS_FPCR
        SetFpcr(fpcr_);
#endif
    }
    // A copy would restore the state a second time, at the end of its own scope.
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    fenv_t environment_;
    int enabled_ = 0;
#ifdef KW_HAS_MXCSR
    uint32_t mxcsr_ = 0;
#endif
#ifdef KW_HAS_FPCR
    uint64_t fpcr_ = 0;
#endif
};

// A floating-point trap would end the process; say in which state it happened.
const char* g_current_state = "none";
void ReportFloatingPointSignal(int) {
    const char prefix[] = "SIGFPE during the conversion in state ";
    // Only async-signal-safe calls are used here, which rules out printf and exit. The "- 1"
    // leaves out the terminating NUL.
    ssize_t ignored = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    ignored = write(STDERR_FILENO, g_current_state, std::strlen(g_current_state));
    ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;
    // Returning would normally run the trapping instruction again, so the process ends here.
    _exit(3);
}

const std::vector<std::string>& RandomAmounts() {
    // Kept for the whole run, so index i means the same amount here and in CleanOutcomes.
    static const std::vector<std::string> amounts = amount_texts::RandomAmountTexts(4932, 3000);
    return amounts;
}

// Computed once, in the default state, before any hostile state is entered.
const std::vector<Outcome>& CleanOutcomes() {
    static const std::vector<Outcome> outcomes = [] {
        std::vector<Outcome> computed;
        for (const std::string& amount : RandomAmounts()) {
            computed.push_back(ProductionDollarInEuro(amount, "0,78", ','));
        }
        return computed;
    }();
    return outcomes;
}

class InHostileState : public ::testing::TestWithParam<HostileState> {
protected:
    void SetUp() override {
        // Called for its side effect: it fills the static list while the state is still the
        // default one.
        CleanOutcomes();
        struct sigaction action {};
        action.sa_handler = ReportFloatingPointSignal;
        sigaction(SIGFPE, &action, &previous_action_);
        g_current_state = GetParam().name;
    }
    void TearDown() override {
        sigaction(SIGFPE, &previous_action_, nullptr);
        g_current_state = "none";
    }

private:
    struct sigaction previous_action_ {};
};

TEST_P(InHostileState, KnownAmountsGiveTheirTextsAndTheStateStays) {
    std::vector<Outcome> outcomes;
    FpState before;
    FpState after;
    {
        // Must be constructed before enter(). Its destructor also runs when the test skips, which
        // undoes a state that was entered only in part.
        const SavedState saved;
        if (!GetParam().enter()) {
            GTEST_SKIP() << "this platform cannot enter " << GetParam().name;
        }
        // Taken after entering, so the comparison is between the hostile state before and after
        // the conversions, not with the default state.
        before = ReadState();
        for (const known_amounts::KnownAmount& row : known_amounts::Table()) {
            // Results are only collected here; the checks wait until the block has closed and the
            // saved state is back, so GoogleTest's own work does not run in the hostile state.
            outcomes.push_back(ProductionDollarInEuro(row.amount, "0,78", ','));
        }
        after = ReadState();
    }
    EXPECT_EQ(after, before);
    // Every rounding step has to stay exact: ties, the double rounding of the product,
    // subnormals, overflow of both formats.
    const std::vector<known_amounts::KnownAmount>& rows = known_amounts::Table();
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool failure = rows[i].result == "EConvertError" || rows[i].result == "EOverflow";
        const std::string got = failure ? outcomes[i].exception_class : outcomes[i].result.value_or("<none>");
        // Some amounts run to 100000 characters, so the message shows the first 80.
        EXPECT_EQ(got, rows[i].result) << rows[i].amount.substr(0, 80) << ": " << outcomes[i];
    }
}

TEST_P(InHostileState, RandomAmountsGiveTheCleanStateTextsAndTheStateStays) {
    std::vector<Outcome> outcomes;
    FpState before;
    FpState after;
    {
        const SavedState saved;
        if (!GetParam().enter()) {
            GTEST_SKIP() << "this platform cannot enter " << GetParam().name;
        }
        before = ReadState();
        for (const std::string& amount : RandomAmounts()) {
            outcomes.push_back(ProductionDollarInEuro(amount, "0,78", ','));
        }
        after = ReadState();
    }
    EXPECT_EQ(after, before);
    // Stops after 20 differences, since one broken rounding step could otherwise fail for
    // thousands of amounts.
    int differences = 0;
    for (size_t i = 0; i < outcomes.size() && differences < 20; ++i) {
        if (!(outcomes[i] == CleanOutcomes()[i])) {
            ++differences;
            ADD_FAILURE() << "amount \"" << RandomAmounts()[i] << "\": " << outcomes[i] << "; in the default state "
                          << CleanOutcomes()[i];
        }
    }
}

// The state's name becomes part of the test name, so names in kStates must be unique and consist
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(States, InHostileState, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<HostileState>& info) { return info.param.name; });

}  // namespace
