#include "daemon.h"

#include "model.h"
#include "paths.h"
#include "protocol.h"
#include "protocols.h"
#include "record.h"
#include "workers.h"

#include "cardsvc/brannock.h"
#include "cardsvc/cardsvc.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <strings.h>
#include <thread>
#include <unistd.h>

namespace lspagent {
namespace {

constexpr const char* kUnit = "lspagent";
constexpr int kUsageStatus = 255;
constexpr int kEndStatus = 1;
constexpr std::size_t kConfigChunk = 70; // 69 characters and the terminator
constexpr std::size_t kMaxFlags = 10;
constexpr std::size_t kMaxFlagName = 9;
constexpr std::uint32_t kAllClasses = 0xFFFFFFFFu;
constexpr std::uint32_t kPacketHexClass = 0x80000;

// Termination: the handler only writes to this pipe; the main thread shuts down.
int wakePipe[2] = {-1, -1};
constexpr char kWakeSignal = 'S';
constexpr char kWakeLoopEnded = 'E';

extern "C" void OnTerminate(int) {
    int saved = errno;
    [[maybe_unused]] ssize_t n = ::write(wakePipe[1], &kWakeSignal, 1);
    errno = saved;
}

std::optional<std::string> LookUp(FILE* f, const char* key) {
    std::rewind(f);
    const std::string wanted = std::string(key) + "\n";
    char line[kConfigChunk];
    while (std::fgets(line, sizeof line, f)) {
        if (strcasecmp(line, wanted.c_str()) != 0)
            continue;
        if (!std::fgets(line, sizeof line, f))
            return std::string();
        std::string value = line;
        if (!value.empty())
            value.pop_back(); // the newline
        return value;
    }
    return std::nullopt;
}

// A trace file name stays inside /usr/tmp/.
bool SafeName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

void Usage(const char* prog) {
    static constexpr const char* kLines[] = {
        "\t[-t trace_file]\t\tEnable debug and specify output file\n",
        "\t[-0]\t\t\tPrint all debug info\n",
        "\t[-1]\t\t\tPrint all lspagent debug except libbrannock info\n",
        "\t[-2]\t\t\tPrint all lspagent debug except libbrannock and real time info\n",
        "\t[-3]\t\t\tPrint in and out packet in hex\n",
        "\t[-4]\t\t\tLog NetPlane info\n",
        "\t[-5]\t\t\tPrint NetPlane info on console\n",
        "\t[-6]\t\t\tPrint message input on console\n",
        "\t[-7]\t\t\tPrint message output on console\n",
        "\t[-h]\t\t\tHelp\n",
    };
    std::fprintf(stderr, "usage: : %s [-t trace_file] [-d] [-h]\n", prog);
    for (const char* line : kLines)
        std::fputs(line, stderr);
}

struct MaskOption {
    char letter;
    std::uint32_t mask;
};
// -2 leaves out the libraries' own lines (bit 0) and their real-time packet output.
constexpr MaskOption kMaskOptions[] = {
    {'0', kAllClasses},     {'1', 0xFFFFFFFEu}, {'2', 0xFFFFFFFEu & ~kPacketHexClass},
    {'3', kPacketHexClass}, {'6', kMsgIn},      {'7', kReplyOut},
    {'8', kTeardown},
};

// Where the options sent the debug output: the last mask handed over and whether a trace file
// took the place of standard error.
struct DebugOutput {
    std::uint32_t mask = 0;
    bool toFile = false;
    bool ShowsFailuresOnStderr() const { return (mask & kFailure) && !toFile; }
};

// Applies the options; the exit status when the program must end now.
std::optional<int> ApplyOptions(int argc, char** argv, DebugOutput& output) {
    optind = 0; // a fresh scan
    opterr = 0;
    int c;
    while ((c = ::getopt(argc, argv, "012345678t:h")) != -1) {
        bool handled = false;
        for (const auto& opt : kMaskOptions) {
            if (c == opt.letter) {
                lib_debug_flags_set(opt.mask);
                output.mask = opt.mask;
                handled = true;
            }
        }
        if (c == '0' || c == '4')
            stack_log_enabled = true;
        if (c == '0' || c == '5')
            enable_print_stack();
        if (c == 't') {
            lib_debug_flags_set(kAllClasses);
            output.mask = kAllClasses;
            if (lib_debug_file_setup(optarg) == 0)
                output.toFile = true;
        }
        if (!handled && (c == 'h' || c == '?' || c == ':')) {
            Usage(argv[0]);
            return kUsageStatus;
        }
    }
    return std::nullopt;
}

// Waits up to the given milliseconds for the wake pipe; the byte read, or 0.
char WaitWake(int timeoutMs) {
    pollfd p{wakePipe[0], POLLIN, 0};
    int r = ::poll(&p, 1, timeoutMs);
    if (r <= 0)
        return 0;
    char c = 0;
    return ::read(wakePipe[0], &c, 1) == 1 ? c : 0;
}

void InstallHandler() {
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC) != 0)
        return;
    struct sigaction sa {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        ::sigaction(sig, &sa, nullptr);
}

int Terminated(ipc_handle_t* ipc) {
    LSP_RECORD(kDetail, "mpls demon has been terminated\n");
    if (ipc)
        ipc_destroy(ipc); // ends the message loop before the card state goes
    return kEndStatus;
}

} // namespace

DebugConfig ReadDebugConfig() {
    DebugConfig cfg;
    char path[512];
    FILE* f = card_root_path("/usr/tmp/mplsconf.txt", path, sizeof path) == 0
                  ? std::fopen(path, "r")
                  : nullptr;
    if (!f) {
        std::fprintf(stderr, "No debug configuration file available \n");
        return cfg;
    }
    auto debug = LookUp(f, "DEBUG");
    std::optional<std::string> file, flags;
    if (!debug) {
        std::fprintf(stderr, "file reading error Key DEBUG\n");
    } else if (strcasecmp(debug->c_str(), "on") != 0) {
        std::fprintf(stderr, "DEBUG OFF\n");
    } else if (!(file = LookUp(f, "DEBUG FILE"))) {
        std::fprintf(stderr, "file reading error  Key DEBUG FILE\n");
    } else {
        cfg.traceFile = *file;
        if (!(flags = LookUp(f, "DEBUG FLAGS")))
            std::fprintf(stderr, "file reading error  Key DEBUG FLAGS\n");
    }
    std::fclose(f);
    if (!flags)
        return cfg;
    std::size_t start = 0;
    while (start <= flags->size()) {
        std::size_t comma = flags->find(',', start);
        std::string name =
            flags->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? flags->size() + 1 : comma + 1;
        if (cfg.flags.size() > kMaxFlags || name.size() > kMaxFlagName) {
            std::fprintf(stderr,
                         "debug flag %.9s... left out: at most %zu names of %zu characters\n",
                         name.c_str(), kMaxFlags, kMaxFlagName);
            continue;
        }
        cfg.flags.push_back(name);
        std::printf("%s\n", name.c_str());
    }
    std::fflush(stdout);
    if (strcasecmp(cfg.traceFile.c_str(), "stderr") == 0)
        return cfg;
    std::string trace = "/usr/tmp/" + cfg.traceFile;
    if (SafeName(cfg.traceFile) && card_root_path(trace.c_str(), path, sizeof path) == 0)
        cfg.traceFileOpened = lib_debug_file_setup(path) == 0;
    else
        std::fprintf(stderr, "debug file name %s refused\n", cfg.traceFile.c_str());
    return cfg;
}

int mpls_card_init() {
    Card& card = TheCard();
    auto fail = [](const char* text) {
        LSP_RECORD(kFailure, "%s", text);
        LSP_RECORD(kFailure, "FAILED: cannot init modules\n");
        return -1;
    };
    card_data_t data{};
    if (card_get_data(&data) != 0)
        return fail("FAILED: cannot get card data\n");
    {
        CardLock lock(card.lock);
        card.data = data;
    }
    if (init_multi_seg(data.port_cnt) != 0)
        return fail("FAILED: init multi_seq\n");
    if (init_set_str(data.port_cnt) != 1) {
        term_multi_seg();
        return fail("FAILED: init set str\n");
    }
    if (hj_mpls_init() != 1) {
        term_set_str();
        term_multi_seg();
        return fail("FAILED: cannot initialize hj protocol stack\n");
    }
    if (hj_instance_create(1) != 1) {
        hj_mpls_term();
        term_set_str();
        term_multi_seg();
        return fail("FAILED: cannot create hj instacne\n");
    }
    if (CreatePortRecords(data) != 1) {
        RemovePortRecords();
        hj_mpls_term();
        term_set_str();
        term_multi_seg();
        return -1;
    }
    return 1;
}

void mpls_card_term() {
    StopWorkers(); // no establish or teardown thread outlives the records it walks
    RemovePortRecords();
    term_multi_seg();
    term_set_str();
    hj_mpls_term();
    ResetDispatcher();
}

int RunDaemon(int argc, char** argv) {
    set_func_tag("mpls");
    DebugOutput output;
    output.toFile = ReadDebugConfig().traceFileOpened;
    if (auto status = ApplyOptions(argc, argv, output))
        return *status;
    InstallHandler();
    set_last_error_filter(kFailure);
    // Until the message loop can start, a failure reaches standard error once, whatever the mask.
    EchoFailuresToStderr(!output.ShowsFailuresOnStderr());
    if (mpls_card_init() != 1) {
        LSP_RECORD(kFailure, "can not init card\n");
        EchoFailuresToStderr(false);
        return kEndStatus;
    }
    if (WaitWake(1000) == kWakeSignal) {
        EchoFailuresToStderr(false);
        mpls_card_term();
        return Terminated(nullptr);
    }
    ipc_handle_t* ipc = nullptr;
    if (ipc_create(1, mpls_msg_dispatch, 0x11111111, 0, 2048, 5000, &ipc) != 0) {
        LSP_RECORD(kFailure, "Failed: ipc_create\n");
        EchoFailuresToStderr(false);
        mpls_card_term();
        return kEndStatus;
    }
    EchoFailuresToStderr(false);
    if (WaitWake(1000) == kWakeSignal) {
        Terminated(ipc);
        mpls_card_term();
        return kEndStatus;
    }
    int loopResult = 0;
    std::thread loop([&] {
        loopResult = ipc_msg_process(ipc);
        [[maybe_unused]] ssize_t n = ::write(wakePipe[1], &kWakeLoopEnded, 1);
    });
    char why;
    while ((why = WaitWake(-1)) == 0) {
    }
    if (why == kWakeSignal) {
        Terminated(ipc);
        loop.join();
        mpls_card_term();
        return kEndStatus;
    }
    loop.join();
    if (loopResult != 0)
        LSP_RECORD(kFailure, "Failed: ipc_msg_process\n");
    mpls_card_term();
    ipc_destroy(ipc);
    return kEndStatus;
}

} // namespace lspagent
