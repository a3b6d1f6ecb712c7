// tapwick-fake-session: a session manager of the X11 session management
// protocol (XSMP) with one client, for the window tests.
//
//   tapwick-fake-session CONTROL_SOCKET PROGRAM [ARGS...]
//
// Listens on an abstract local socket only, runs PROGRAM with SESSION_MANAGER naming
// it and exits with PROGRAM's status. A test drives it through
// CONTROL_SOCKET, one command a line, each answered by one line starting
// with "ok" or "error":
//   clients   how many clients have registered ("ok 1")
//   save      asks every client to save itself as before a logout
//             (SaveYourself, shutdown, no interaction) and answers once
//             they all said they are done ("ok 1 saved")
//   cancel    the logout is called off (ShutdownCancelled)
//   die       every client is told to end (Die)
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Xtrans, inside libICE: listen on the given transport or not. The public
// calls listen on TCP too, which a test has no business opening, and on a
// socket file in /tmp/.ICE-unix, which a test killed would leave behind; an
// abstract socket goes with the process.
extern "C" int _IceTransNoListen(const char* protocol);

namespace {

struct Client {
    SmsConn sms = nullptr;
    IceConn ice = nullptr;
    bool registered = false;
    bool saving = false;
};

std::vector<Client*> g_clients;
std::vector<IceConn> g_connections; // accepted, a client's or not yet
int g_waiting = -1;                 // the control connection waiting for "saved"

void answer(int fd, const std::string& line)
{
    const std::string out = line + "\n";
    [[maybe_unused]] const ssize_t n = write(fd, out.data(), out.size());
}

void savedAll()
{
    for (const Client* c : g_clients) {
        if (c->saving)
            return;
    }
    if (g_waiting >= 0) {
        answer(g_waiting, "ok " + std::to_string(g_clients.size()) + " saved");
        g_waiting = -1;
    }
}

Status onRegister(SmsConn sms, SmPointer data, char*)
{
    auto* c = static_cast<Client*>(data);
    char* id = SmsGenerateClientID(sms);
    const Status ok = SmsRegisterClientReply(sms, id);
    free(id);
    c->registered = true;
    return ok;
}

void onSaveDone(SmsConn sms, SmPointer data, Bool)
{
    static_cast<Client*>(data)->saving = false;
    SmsSaveComplete(sms);
    savedAll();
}

// The client's connection is gone or going: it saves nothing more.
void forget(IceConn ice)
{
    for (Client* c : g_clients) {
        if (c->ice == ice) {
            if (c->sms)
                SmsCleanUp(c->sms);
            c->sms = nullptr;
            c->ice = nullptr;
            c->saving = false;
        }
    }
    std::erase(g_connections, ice);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    savedAll();
}

void onClose(SmsConn sms, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    forget(SmsGetIceConnection(sms));
}

void onSetProperties(SmsConn, SmPointer, int count, SmProp** props)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    free(props);
}

void onDeleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

void onGetProperties(SmsConn sms, SmPointer)
{
    SmsReturnProperties(sms, 0, nullptr);
}

void onInteractRequest(SmsConn sms, SmPointer, int)
{
    SmsInteract(sms);
}

void onPhase2Request(SmsConn sms, SmPointer)
{
    SmsSaveYourselfPhase2(sms);
}

void ignoreSaveRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void ignoreInteractDone(SmsConn, SmPointer, Bool) {}

Status onNewClient(SmsConn sms, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**)
{
    auto* c = new Client;
    c->sms = sms;
    c->ice = SmsGetIceConnection(sms);
    g_clients.push_back(c);
    *mask = ~0UL;
    cb->register_client = {onRegister, c};
    cb->interact_request = {onInteractRequest, c};
    cb->interact_done = {ignoreInteractDone, c};
    cb->save_yourself_request = {ignoreSaveRequest, c};
    cb->save_yourself_phase2_request = {onPhase2Request, c};
    cb->save_yourself_done = {onSaveDone, c};
    cb->close_connection = {onClose, c};
    cb->set_properties = {onSetProperties, c};
    cb->delete_properties = {onDeleteProperties, c};
    cb->get_properties = {onGetProperties, c};
    return 1;
}

Bool anyHost(char*)
{
    return True;
}

void ioError(IceConn) {}

std::string command(int fd, const std::string& line)
{
    size_t live = 0;
    for (const Client* c : g_clients)
        live += c->sms && c->registered;
    if (line == "clients")
        return "ok " + std::to_string(live);
    if (line == "save") {
        for (Client* c : g_clients) {
            if (c->sms && c->registered) {
                c->saving = true;
                SmsSaveYourself(c->sms, SmSaveBoth, True, SmInteractStyleNone, False);
            }
        }
        g_waiting = fd;
        savedAll();
        return {};
    }
    if (line == "cancel" || line == "die") {
        for (Client* c : g_clients) {
            if (c->sms && c->registered)
                line == "die" ? SmsDie(c->sms) : SmsShutdownCancelled(c->sms);
        }
        return "ok";
    }
    return "error unknown command";
}

pid_t g_child = -1;
int g_ended[2] = {-1, -1}; // written to when the program ends

void passOn(int sig)
{
    if (g_child > 0)
        kill(g_child, sig);
}

void onChild(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(g_ended[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: tapwick-fake-session CONTROL_SOCKET PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    for (const char* p : {"tcp", "inet", "inet6", "unix"})
        _IceTransNoListen(p);
    char error[256] = {};
    if (!SmsInitialize("tapwick-fake-session", "1", onNewClient, nullptr, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "tapwick-fake-session: %s\n", error);
        return 1;
    }
    IceSetIOErrorHandler(ioError);
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
        std::fprintf(stderr, "tapwick-fake-session: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], anyHost);
    char* ids = IceComposeNetworkIdList(count, listeners);
    setenv("SESSION_MANAGER", ids, 1);
    free(ids);

    const int control = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", argv[1]);
    unlink(argv[1]);
    if (bind(control, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(control, 4) != 0) {
        std::perror("tapwick-fake-session: the control socket");
        return 1;
    }

    if (pipe2(g_ended, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("tapwick-fake-session: a pipe");
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    action.sa_handler = onChild;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &action, nullptr);
    g_child = fork();
    if (g_child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("tapwick-fake-session: starting the program");
        _exit(127);
    }

    std::vector<int> talkers;
    std::vector<std::string> partial;
    int status = 0;
    for (;;) {
        if (waitpid(g_child, &status, WNOHANG) == g_child)
            break;
        std::vector<pollfd> fds;
        for (int i = 0; i < count; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        fds.push_back({control, POLLIN, 0});
        fds.push_back({g_ended[0], POLLIN, 0});
        const std::vector<IceConn> polled = g_connections;
        for (IceConn ice : polled)
            fds.push_back({IceConnectionNumber(ice), POLLIN, 0});
        for (const int t : talkers)
            fds.push_back({t, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        size_t k = 0;
        for (int i = 0; i < count; ++i, ++k) {
            if (!(fds[k].revents & POLLIN))
                continue;
            IceAcceptStatus accepted;
            // Set up by the messages that follow, read as they come; the
            // protocol's own messages then make it a client.
            if (IceConn ice = IceAcceptConnection(listeners[i], &accepted))
                g_connections.push_back(ice);
        }
        if (fds[k++].revents & POLLIN) {
            const int t = accept4(control, nullptr, nullptr, SOCK_CLOEXEC);
            if (t >= 0) {
                talkers.push_back(t);
                partial.emplace_back();
            }
        }
        if (fds[k++].revents & POLLIN) {
            char byte;
            while (read(g_ended[0], &byte, 1) > 0) {
            }
        }
        for (IceConn ice : polled) {
            if (!(fds[k++].revents & (POLLIN | POLLHUP)))
                continue;
            if (std::find(g_connections.begin(), g_connections.end(), ice) == g_connections.end())
                continue; // closed meanwhile
            const IceProcessMessagesStatus got = IceProcessMessages(ice, nullptr, nullptr);
            if (got == IceProcessMessagesIOError ||
                (got == IceProcessMessagesSuccess && IceConnectionStatus(ice) == IceConnectRejected))
                forget(ice);
        }
        for (size_t t = 0; t < talkers.size(); ++t, ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP)))
                continue;
            char buf[256];
            const ssize_t n = read(talkers[t], buf, sizeof buf);
            if (n <= 0) {
                close(talkers[t]);
                talkers[t] = -1;
                continue;
            }
            partial[t].append(buf, static_cast<size_t>(n));
            size_t eol;
            while ((eol = partial[t].find('\n')) != std::string::npos) {
                const std::string reply = command(talkers[t], partial[t].substr(0, eol));
                partial[t].erase(0, eol + 1);
                if (!reply.empty())
                    answer(talkers[t], reply);
            }
        }
        for (size_t t = talkers.size(); t-- > 0;) {
            if (talkers[t] < 0) {
                talkers.erase(talkers.begin() + static_cast<std::ptrdiff_t>(t));
                partial.erase(partial.begin() + static_cast<std::ptrdiff_t>(t));
            }
        }
    }
    IceFreeListenObjs(count, listeners);
    unlink(argv[1]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
