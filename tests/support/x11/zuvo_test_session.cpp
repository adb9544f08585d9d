// A session manager of the smallest kind, for tests: it prints the address
// that SESSION_MANAGER takes, waits for one client, asks it to save as a
// logout does (SaveYourself with shutdown), and on its answer tells it to
// die. It asks once the file named by its first argument exists, so that
// the test decides when. With --checkpoint it asks for a save without
// shutdown and lets the client run on. It prints each step and ends when the client has gone
// (exit 0), or after 30 seconds without progress (exit 1).
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool g_closed = false;
bool g_checkpoint = false;
SmsConn g_client = nullptr; // registered, not yet asked to save

void say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

Status registerClient(SmsConn conn, SmPointer, char* previousId) {
    char* id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    std::free(id);
    std::free(previousId);
    say("registered");
    g_client = conn;
    return 1;
}

void interactRequest(SmsConn conn, SmPointer, int) {
    SmsInteract(conn);
}
void interactDone(SmsConn, SmPointer, Bool) {}
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void saveYourselfPhase2Request(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}
void saveYourselfDone(SmsConn conn, SmPointer, Bool success) {
    say(success ? "saved" : "save-failed");
    SmsSaveComplete(conn);
    if (g_checkpoint)
        return;
    SmsDie(conn);
    say("die");
}
void closeConnection(SmsConn conn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    SmsCleanUp(conn);
    g_closed = true;
    say("closed");
}
void setProperties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}
void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}
void getProperties(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**) {
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    cb->register_client.callback = registerClient;
    cb->interact_request.callback = interactRequest;
    cb->interact_done.callback = interactDone;
    cb->save_yourself_request.callback = saveYourselfRequest;
    cb->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    cb->save_yourself_done.callback = saveYourselfDone;
    cb->close_connection.callback = closeConnection;
    cb->set_properties.callback = setProperties;
    cb->delete_properties.callback = deleteProperties;
    cb->get_properties.callback = getProperties;
    return 1;
}

// A client that goes away is seen by the loop, not by an exit() in libICE.
void ignoreIoError(IceConn) {}

// Every local client is let in: the test's own X session.
Bool anyHost(char*) {
    return True;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zuvo_test_session GO-FILE [--checkpoint]\n");
        return 2;
    }
    const std::string goFile = argv[1];
    g_checkpoint = argc > 2 && std::string(argv[2]) == "--checkpoint";
    IceSetIOErrorHandler(ignoreIoError);
    char error[256];
    if (!SmsInitialize("zuvo-test", "1.0", newClient, nullptr, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listen = nullptr;
    if (!IceListenForConnections(&count, &listen, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listen[i], anyHost);
    char* ids = IceComposeNetworkIdList(count, listen);
    say(ids);
    std::free(ids);

    std::vector<IceConn> conns;
    int idle = 0; // polls in a row that brought nothing
    while (!g_closed) {
        std::vector<pollfd> fds;
        for (int i = 0; i < count; ++i)
            fds.push_back({IceGetListenConnectionNumber(listen[i]), POLLIN, 0});
        for (IceConn c : conns)
            fds.push_back({IceConnectionNumber(c), POLLIN, 0});
        const int ready = ::poll(fds.data(), fds.size(), 50);
        if (ready < 0 || ++idle > 600) {
            say("timeout");
            return 1;
        }
        if (ready > 0)
            idle = 0;
        if (g_client && ::access(goFile.c_str(), F_OK) == 0) {
            SmsSaveYourself(g_client, SmSaveBoth, g_checkpoint ? False : True, SmInteractStyleNone,
                            False);
            g_client = nullptr;
            say("save-yourself");
        }
        for (int i = 0; i < count; ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            IceConn c = IceAcceptConnection(listen[i], &status);
            if (!c)
                continue;
            while (IceConnectionStatus(c) == IceConnectPending)
                if (IceProcessMessages(c, nullptr, nullptr) == IceProcessMessagesIOError)
                    break;
            if (IceConnectionStatus(c) == IceConnectAccepted)
                conns.push_back(c);
            else
                IceCloseConnection(c);
        }
        for (size_t j = 0; j < conns.size(); ++j) {
            if (!(fds[count + j].revents & (POLLIN | POLLHUP)))
                continue;
            if (IceProcessMessages(conns[j], nullptr, nullptr) != IceProcessMessagesSuccess) {
                IceSetShutdownNegotiation(conns[j], False);
                IceCloseConnection(conns[j]);
                conns.erase(conns.begin() + static_cast<long>(j));
                if (!g_closed) {
                    g_closed = true;
                    say("closed");
                }
                break;
            }
        }
    }
    return 0;
}
