// Runs tests/support/vaultserver.py, a file vault server on 127.0.0.1 and a
// free port, in a folder of the test's: its account, its stored files and
// the requests it took. Header-only, for the Qt-free and the window tests.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cstring.h"

extern char** environ;

namespace zvtest {

class VaultServer {
public:
    // `folder` holds the server's files (made when missing).
    explicit VaultServer(const std::string& folder) : m_folder(folder)
    {
        // Loopback only: no proxy from the environment for curl.
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        std::filesystem::create_directories(folder);
        SetAccount("installer", "secret");
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const std::string script = ZV_SOURCE_DIR "/tests/support/vaultserver.py";
        std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                                   const_cast<char*>(m_folder.c_str()), nullptr};
        if (posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // "PORT <n>" once it listens.
        std::string line;
        while (m_pid > 0 && line.find('\n') == std::string::npos) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 20000) != 1)
                break;
            char buf[64];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        if (line.rfind("PORT ", 0) == 0)
            m_port = std::atoi(line.c_str() + 5);
    }
    ~VaultServer()
    {
        Release();
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    VaultServer(const VaultServer&) = delete;
    VaultServer& operator=(const VaultServer&) = delete;

    bool Ready() const { return m_port > 0; }
    int Port() const { return m_port; }
    // The server setting that reaches it.
    CString Setting() const { return CString::FromUtf8("http://127.0.0.1:" + std::to_string(m_port)); }

    void SetAccount(const std::string& user, const std::string& password)
    {
        Json::Value auth;
        auth["user"] = user;
        auth["password"] = password;
        WriteJson("auth.json", auth);
    }
    // The files GetFile serves, by FileID.
    void SetStore(const std::map<std::string, std::string>& files)
    {
        Json::Value store(Json::objectValue);
        for (const auto& [id, content] : files)
            store[id] = content;
        WriteJson("store.json", store);
    }
    // Requests wait unanswered until Release.
    void Stall() { std::ofstream(m_folder + "/stall") << "\n"; }
    void Release() { std::filesystem::remove(m_folder + "/stall"); }

    // The requests so far, in order: {"path", "fields": [[name, value]...], "files": [{field, filename, content}]}.
    std::vector<Json::Value> Requests() const
    {
        std::vector<Json::Value> out;
        std::ifstream in(m_folder + "/requests.log");
        std::string line;
        Json::CharReaderBuilder builder;
        while (std::getline(in, line)) {
            Json::Value v;
            std::istringstream s(line);
            std::string errors;
            if (Json::parseFromStream(builder, s, &v, &errors))
                out.push_back(v);
        }
        return out;
    }
    // A form field of a request, "" when it has none.
    static std::string Field(const Json::Value& request, const std::string& name)
    {
        for (const Json::Value& f : request["fields"])
            if (f[0].asString() == name)
                return f[1].asString();
        return "";
    }
    static std::vector<std::string> FieldNames(const Json::Value& request)
    {
        std::vector<std::string> names;
        for (const Json::Value& f : request["fields"])
            names.push_back(f[0].asString());
        return names;
    }

private:
    void WriteJson(const std::string& name, const Json::Value& v)
    {
        Json::StreamWriterBuilder w;
        const std::string tmp = m_folder + "/" + name + ".new";
        std::ofstream(tmp) << Json::writeString(w, v);
        std::filesystem::rename(tmp, m_folder + "/" + name);  // never seen half written
    }

    std::string m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace zvtest
