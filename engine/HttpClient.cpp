#include "engine/HttpClient.h"

#include "engine/AppInfo.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

// The functions, not macros checking their arguments: they are called through pointers.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace engine {

namespace {

long toMillis(double seconds) { return seconds > 0 ? std::lround(seconds * 1000.0) : 0; }

// libcurl, opened by its file name with the first request rather than linked: a run that fetches
// nothing never maps it, its TLS stack and the rest of what it needs (some five megabytes of
// resident pages and a good part of the start-up's symbol binding).
struct CurlApi {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
};

// Looks `name` up in `library` into `slot`; false when it is not there.
template <typename F>
bool bind(void* library, const char* name, F& slot) {
    slot = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    return slot != nullptr;
}

// The library opened and started (curl_global_init) once for the process; null, with one log
// line, when it cannot be opened or lacks a function. The library stays open until exit.
const CurlApi* curlApi() {
    static const CurlApi* api = []() -> const CurlApi* {
        void* library = SDL_LoadObject(TARROW_CURL_LIBRARY);
        if (!library) {
            logf("http: cannot open %s (%s)", TARROW_CURL_LIBRARY, SDL_GetError());
            return nullptr;
        }
        static CurlApi loaded;
        CurlApi& a = loaded;
        const bool all =
            bind(library, "curl_global_init", a.global_init) && bind(library, "curl_easy_init", a.easy_init) &&
            bind(library, "curl_easy_setopt", a.easy_setopt) && bind(library, "curl_easy_getinfo", a.easy_getinfo) &&
            bind(library, "curl_easy_strerror", a.easy_strerror) &&
            bind(library, "curl_easy_cleanup", a.easy_cleanup) && bind(library, "curl_multi_init", a.multi_init) &&
            bind(library, "curl_multi_add_handle", a.multi_add_handle) &&
            bind(library, "curl_multi_remove_handle", a.multi_remove_handle) &&
            bind(library, "curl_multi_perform", a.multi_perform) &&
            bind(library, "curl_multi_info_read", a.multi_info_read) &&
            bind(library, "curl_multi_poll", a.multi_poll) && bind(library, "curl_multi_wakeup", a.multi_wakeup) &&
            bind(library, "curl_multi_cleanup", a.multi_cleanup);
        if (!all) {
            logf("http: %s lacks a function (%s)", TARROW_CURL_LIBRARY, SDL_GetError());
            SDL_UnloadObject(library);
            return nullptr;
        }
        if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            logf("http: %s did not start", TARROW_CURL_LIBRARY);
            return nullptr;  // kept open: it may have started threads of its own
        }
        return &a;
    }();
    return api;
}

// The started library; only called once curlApi() gave one (a transfer exists).
const CurlApi& curl() { return *curlApi(); }

}  // namespace

// One transfer owned by the worker thread from start to completion.
struct HttpClient::Transfer {
    HttpRequest request;
    CURL* easy = nullptr;
    std::vector<char> body;
    bool overCap = false;  // the body grew past request.maxBodyBytes
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl().easy_cleanup(easy);
    }

    // libcurl's write callback: keeps bytes up to the cap and aborts the transfer beyond it.
    static size_t onData(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        const size_t cap = t->request.maxBodyBytes;
        if (cap > 0 && t->body.size() + n > cap) {
            t->body.insert(t->body.end(), data, data + (cap - t->body.size()));
            t->overCap = true;
            return 0;  // anything but n makes libcurl stop with a write error
        }
        t->body.insert(t->body.end(), data, data + n);
        return n;
    }

    // Sets every option of the request on `easy`; false when libcurl refused one.
    bool configure() {
        const HttpRequest& r = request;
        bool ok = true;
        auto set = [&ok](CURLcode c) { ok = ok && c == CURLE_OK; };
        set(curl().easy_setopt(easy, CURLOPT_URL, r.url.c_str()));
        set(curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L));
        set(curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
        set(curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer));
        set(curl().easy_setopt(easy, CURLOPT_USERAGENT, appInfo().userAgent().c_str()));
        // Only the web: no file://, ftp:// or the like, neither asked for nor reached by redirect.
#if LIBCURL_VERSION_NUM >= 0x075500
        set(curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
        set(curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
#else
        set(curl().easy_setopt(easy, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
        set(curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
#endif
        set(curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, r.maxRedirects > 0 ? 1L : 0L));
        set(curl().easy_setopt(easy, CURLOPT_MAXREDIRS, long(std::max(r.maxRedirects, 0))));
        set(curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, toMillis(r.connectTimeoutSeconds)));
        set(curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, toMillis(r.totalTimeoutSeconds)));
        if (r.maxBodyBytes > 0) {
            // Refuses early when the server announces a longer body; onData catches the rest.
            set(curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.maxBodyBytes)));
        }
        set(curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onData));
        set(curl().easy_setopt(easy, CURLOPT_WRITEDATA, this));
        set(curl().easy_setopt(easy, CURLOPT_PRIVATE, this));
        return ok;
    }

    // Builds the response once libcurl finished with `result`.
    HttpResponse finish(CURLcode result) {
        HttpResponse resp;
        resp.url = request.url;
        resp.tag = request.tag;
        long code = 0;
        curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        resp.statusCode = code;
        char* effective = nullptr;
        if (curl().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective && code != 0)
            resp.effectiveUrl = effective;
        if (overCap || result == CURLE_FILESIZE_EXCEEDED) {
            resp.errorText = "body larger than " + std::to_string(request.maxBodyBytes) + " bytes";
        } else if (result != CURLE_OK) {
            resp.errorText = errorBuffer[0] ? errorBuffer : curl().easy_strerror(result);
        } else if (code < 200 || code > 299) {
            resp.errorText = "HTTP status " + std::to_string(code);
        }
        resp.timedOut = result == CURLE_OPERATION_TIMEDOUT;
        resp.succeeded = resp.errorText.empty();
        resp.body = std::move(body);
        return resp;
    }
};

HttpClient& HttpClient::getInstance() {
    static HttpClient instance;
    return instance;
}

HttpClient::HttpClient() : inFlight_(std::make_shared<std::atomic<std::size_t>>(0)) {
    // Built before us, so it outlives our destructor's shutdown.
    MainThreadQueue::getInstance();
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::send(HttpRequest request) {
    inFlight_->fetch_add(1);
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(std::move(request));
    if (workerRunning_) {
        curl().multi_wakeup(static_cast<CURLM*>(multi_));
    } else {
        startWorkerLocked();
    }
}

void HttpClient::startWorkerLocked() {
    // The transfer library (and its TLS stack) starts with the first request, not with the
    // program: a run that fetches nothing never pays for it.
    const bool loaded = curlApi() != nullptr;
    CURLM* multi = loaded ? curl().multi_init() : nullptr;
    if (!multi) {
        // Without a transfer engine every waiting request fails at once.
        for (HttpRequest& request : incoming_) {
            HttpResponse resp;
            resp.url = request.url;
            resp.tag = request.tag;
            resp.errorText = loaded ? "could not set up the transfer engine" : "could not load the transfer library";
            complete(std::move(request.onComplete), std::move(resp));
        }
        incoming_.clear();
        return;
    }
    workerRunning_ = true;
    multi_ = multi;
    worker_ = std::thread([this, multi] { workerLoop(multi); });
}

void HttpClient::shutdown() {
    std::thread worker;
    CURLM* multi = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!workerRunning_) return;
        stopping_ = true;
        multi = static_cast<CURLM*>(multi_);
        curl().multi_wakeup(multi);
        worker = std::move(worker_);
    }
    worker.join();
    std::lock_guard<std::mutex> lock(mutex_);
    curl().multi_cleanup(multi);
    multi_ = nullptr;
    workerRunning_ = false;
    stopping_ = false;
    // A request sent while we were stopping gets a worker of its own.
    if (!incoming_.empty()) startWorkerLocked();
}

void HttpClient::complete(HttpCompletion completion, HttpResponse response) {
    auto counter = inFlight_;
    MainThreadQueue::getInstance().post([counter, completion = std::move(completion), response = std::move(response)] {
        counter->fetch_sub(1);
        if (completion) completion(response);
    });
}

void HttpClient::workerLoop(void* multiHandle) {
    CURLM* multi = static_cast<CURLM*>(multiHandle);
    std::map<CURL*, std::unique_ptr<Transfer>> active;

    while (true) {
        std::vector<HttpRequest> fresh;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            fresh.swap(incoming_);
        }
        for (HttpRequest& request : fresh) {
            auto t = std::make_unique<Transfer>();
            t->request = std::move(request);
            t->easy = curl().easy_init();
            if (!t->easy || !t->configure() || curl().multi_add_handle(multi, t->easy) != CURLM_OK) {
                HttpResponse resp;
                resp.url = t->request.url;
                resp.tag = t->request.tag;
                resp.errorText = t->errorBuffer[0] ? t->errorBuffer : "could not set up the request";
                complete(std::move(t->request.onComplete), std::move(resp));
                continue;
            }
            active.emplace(t->easy, std::move(t));
        }
        int running = 0;
        curl().multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl().multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            CURLcode result = msg->data.result;
            auto it = active.find(easy);
            curl().multi_remove_handle(multi, easy);
            if (it == active.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            active.erase(it);
            HttpResponse resp = t->finish(result);
            complete(std::move(t->request.onComplete), std::move(resp));
        }
        // Sleeps until a socket is ready, a timeout of libcurl's is due or send() wakes us.
        curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Stopping: what is still in flight is cancelled and never delivered.
    for (auto& [easy, t] : active) {
        curl().multi_remove_handle(multi, easy);
        inFlight_->fetch_sub(1);
    }
    active.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    inFlight_->fetch_sub(incoming_.size());
    incoming_.clear();
}

}  // namespace engine
