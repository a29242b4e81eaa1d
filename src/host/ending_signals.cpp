#include "host/ending_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "host/private/mapped_ranges.h"

namespace vx {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile sig_atomic_t gPending = 0;  // the ending signal that came, 0 before one did
volatile sig_atomic_t gTakenUp = 0;  // ProgramEnding has been thrown for it
void (*gLastWords)() = nullptr;

// A message as a handler writes it: fixed storage, no allocation there.
class SignalText {
 public:
  explicit SignalText(const char* text) { Set(text); }
  void Set(const std::string& text) {
    const size_t length = std::min(text.size(), sizeof text_ - 2);
    length_ = 0;  // a handler meanwhile writes nothing rather than half a message
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(text_, text.data(), length);
    text_[length] = '\n';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    length_ = length == 0 ? 0 : static_cast<sig_atomic_t>(length + 1);
  }
  // Async-signal-safe.
  void Write() const {
    ssize_t ignored = ::write(STDERR_FILENO, text_, static_cast<size_t>(length_));
    (void)ignored;
  }

 private:
  char text_[512] = {};
  volatile sig_atomic_t length_ = 0;
};

SignalText gCutShort("a file was cut short by another program while it was being read");
SignalText gEnding("");

// An ending signal ends the process here (rule 2).
[[noreturn]] void EndNow(int signal) {
  if (gLastWords) gLastWords();
  gEnding.Write();
  EndBySignal(signal);
}

void OnEndingSignal(int signal) {
  if (gPending != 0) EndNow(gPending);
  gPending = signal;
  ::alarm(kSecondsToKeyboard);
}

void OnAlarm(int) { EndNow(gPending != 0 ? gPending : SIGTERM); }

void OnCrash(int signal, siginfo_t* info, void*) {
  if (gLastWords) gLastWords();
  if (signal == SIGBUS && info && InMappedRange(info->si_addr)) {
    gCutShort.Write();
    ::_exit(kCutShortExit);
  }
  EndBySignal(signal);
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);  // no SA_RESTART: a waiting read returns to be told
}

}  // namespace

void CatchEndingSignals(void (*lastWords)()) {
  gLastWords = lastWords;
  // A write to a pipe whose reader has gone (a file: port on a pipe) fails with EPIPE and is
  // reported like any failed write, instead of ending the program in the alternate screen.
  ::signal(SIGPIPE, SIG_IGN);
  for (int signal : kEndingSignals) Install(signal, OnEndingSignal);
  Install(SIGALRM, OnAlarm);
  struct sigaction crash {};
  crash.sa_sigaction = OnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO | static_cast<int>(SA_RESETHAND);
  for (int signal : kCrashSignals) sigaction(signal, &crash, nullptr);
}

void SetCutShortMessage(const std::string& text) { gCutShort.Set(text); }

void SetEndingMessage(const std::string& text) { gEnding.Set(text); }

void TakeUpEndingSignal() {
  const int signal = gPending;
  if (signal == 0) return;
  if (gTakenUp || std::uncaught_exceptions() > 0) EndNow(signal);
  gTakenUp = 1;
  ::alarm(kSecondsToLeave);
  throw ProgramEnding(signal);
}

void EndBySignal(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);  // within a handler its own signal is blocked
  ::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace vx
