// The HttpClient of the browser build: the browser's own HTTP through emscripten_fetch.
//
// The same interface and promises as the libcurl client of the desktop (engine/HttpClient.h):
// only http:// and https:// addresses, one completion per request delivered through the
// MainThreadQueue, the body cap counted as bytes arrive (a longer body fails the request; of
// a body stopped while it arrived no bytes are kept), the total timeout. What the browser decides itself: it follows
// redirects (its own limit, not maxRedirects), it allows a cross-origin answer only when the
// server's CORS headers allow it, it has no separate connect timeout (the total timeout holds)
// and it sends its own User-Agent. There is no worker thread: the transfers run in the browser
// and their callbacks arrive on the main thread between frames.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/MainThreadQueue.h"

namespace engine {

namespace {

// clang-format off
// Where the answer finally came from (the XMLHttpRequest's responseURL); malloc'ed, "" when none.
EM_JS(char*, tarrow_fetch_response_url, (unsigned int id), {
    const xhr = (typeof Fetch !== "undefined" && Fetch.xhrs) ? Fetch.xhrs[id - 1] : null;
    const url = (xhr && xhr.responseURL) ? xhr.responseURL : "";
    const size = lengthBytesUTF8(url) + 1;
    const ptr = _malloc(size);
    stringToUTF8(url, ptr, size);
    return ptr;
});
// Stops the browser's transfer of a fetch: emscripten_fetch_close() alone only forgets it, and
// the transfer's late events would then write into the closed fetch.
EM_JS(void, tarrow_fetch_abort, (unsigned int id), {
    const xhr = (typeof Fetch !== "undefined" && Fetch.xhrs) ? Fetch.xhrs[id - 1] : null;
    if (!xhr) return;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
});
// clang-format on

bool isWebUrl(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        const std::size_t n = std::strlen(prefix);
        if (url.size() <= n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// One transfer from emscripten_fetch to its completion.
struct FetchTransfer {
    HttpClient* owner = nullptr;
    HttpRequest request;
    emscripten_fetch_t* fetch = nullptr;
    double startedMs = 0;
    bool overCap = false;    // the body grew past request.maxBodyBytes
    bool cancelled = false;  // shut down: nothing is delivered
    bool closing = false;    // we are closing the fetch ourselves
};

std::map<FetchTransfer*, std::unique_ptr<FetchTransfer>>& transfers() {
    static std::map<FetchTransfer*, std::unique_ptr<FetchTransfer>> all;
    return all;
}

using Deliver = void (*)(HttpClient*, HttpCompletion, HttpResponse);
Deliver g_deliver = nullptr;

HttpResponse responseOf(const FetchTransfer& t, emscripten_fetch_t* fetch, bool loaded) {
    HttpResponse resp;
    resp.url = t.request.url;
    resp.tag = t.request.tag;
    const bool aborted = t.overCap || t.closing;
    resp.statusCode = aborted && fetch->status == 0xFFFF ? 0 : fetch->status;
    if (fetch->data && fetch->numBytes > 0) resp.body.assign(fetch->data, fetch->data + fetch->numBytes);
    const std::size_t cap = t.request.maxBodyBytes;
    bool overCap = t.overCap;
    if (cap > 0 && resp.body.size() > cap) {
        resp.body.resize(cap);
        overCap = true;
    }
    if (resp.statusCode != 0 && fetch->id != 0) {
        char* effective = tarrow_fetch_response_url(fetch->id);
        resp.effectiveUrl = effective;
        std::free(effective);
    }
    const double elapsedMs = emscripten_get_now() - t.startedMs;
    const double limitMs = t.request.totalTimeoutSeconds * 1000.0;
    if (overCap) {
        resp.errorText = "body larger than " + std::to_string(cap) + " bytes";
    } else if (!loaded && !t.closing && limitMs > 0 && elapsedMs + 50 >= limitMs) {
        resp.timedOut = true;
        resp.errorText = "timed out after " + std::to_string(static_cast<long>(elapsedMs)) + " ms";
    } else if (resp.statusCode == 0) {
        resp.errorText = "no answer (offline, refused, or not allowed by the server's CORS headers)";
    } else if (resp.statusCode < 200 || resp.statusCode > 299) {
        resp.errorText = "HTTP status " + std::to_string(resp.statusCode);
    }
    resp.succeeded = resp.errorText.empty();
    return resp;
}

// The end of a transfer, from any of the fetch's callbacks.
void finish(emscripten_fetch_t* fetch, bool loaded) {
    auto* t = static_cast<FetchTransfer*>(fetch->userData);
    if (!t) return;  // already finished; the fetch is being closed
    fetch->userData = nullptr;
    std::unique_ptr<FetchTransfer> owned = std::move(transfers()[t]);
    transfers().erase(t);
    if (!t->cancelled) g_deliver(t->owner, std::move(t->request.onComplete), responseOf(*t, fetch, loaded));
    if (!t->closing) emscripten_fetch_close(fetch);
}

// Stops a transfer still running: the browser's side first, then the transfer is finished here
// (emscripten_fetch_close runs onError only when the fetch has not reached its last state, which
// it may have in the progress event that saw the body pass the cap), then the fetch is closed.
void stopTransfer(emscripten_fetch_t* fetch) {
    tarrow_fetch_abort(fetch->id);
    finish(fetch, false);
    emscripten_fetch_close(fetch);  // an onError it runs finds the transfer finished
}

void onSuccess(emscripten_fetch_t* fetch) { finish(fetch, true); }
void onError(emscripten_fetch_t* fetch) { finish(fetch, false); }

// Counts the bytes as they arrive and stops a transfer past its cap.
void onProgress(emscripten_fetch_t* fetch) {
    auto* t = static_cast<FetchTransfer*>(fetch->userData);
    if (!t || t->closing) return;
    const std::size_t cap = t->request.maxBodyBytes;
    const std::uint64_t loaded = fetch->dataOffset + fetch->numBytes;
    if (cap > 0 && (loaded > cap || fetch->totalBytes > cap)) {
        t->overCap = true;
        t->closing = true;
        stopTransfer(fetch);  // delivers the failure
    }
}

}  // namespace

HttpClient& HttpClient::getInstance() {
    static HttpClient instance;
    return instance;
}

HttpClient::HttpClient() : inFlight_(std::make_shared<std::atomic<std::size_t>>(0)) {
    g_deliver = [](HttpClient* client, HttpCompletion completion, HttpResponse response) {
        client->complete(std::move(completion), std::move(response));
    };
    MainThreadQueue::getInstance();  // built before us, so it outlives our destructor's shutdown
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::send(HttpRequest request) {
    inFlight_->fetch_add(1);
    if (!isWebUrl(request.url)) {
        HttpResponse resp;
        resp.url = request.url;
        resp.tag = request.tag;
        resp.errorText = "only http and https addresses are fetched";
        complete(std::move(request.onComplete), std::move(resp));
        return;
    }
    auto owned = std::make_unique<FetchTransfer>();
    FetchTransfer* t = owned.get();
    t->owner = this;
    t->request = std::move(request);
    t->startedMs = emscripten_get_now();
    transfers().emplace(t, std::move(owned));

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = t;
    attr.onsuccess = &onSuccess;
    attr.onerror = &onError;
    attr.onprogress = &onProgress;
    if (t->request.totalTimeoutSeconds > 0)
        attr.timeoutMSecs = static_cast<unsigned long>(std::lround(t->request.totalTimeoutSeconds * 1000.0));
    t->fetch = emscripten_fetch(&attr, t->request.url.c_str());
}

void HttpClient::shutdown() {
    std::vector<FetchTransfer*> mine;
    for (auto& [t, owned] : transfers()) {
        if (t->owner == this) mine.push_back(t);
    }
    for (FetchTransfer* t : mine) {
        t->cancelled = true;
        t->closing = true;
        inFlight_->fetch_sub(1);
        emscripten_fetch_t* fetch = t->fetch;
        if (fetch && fetch->userData) {
            stopTransfer(fetch);  // drops the transfer unheard
        }
        if (transfers().count(t)) transfers().erase(t);  // a fetch that never called back
    }
}

void HttpClient::complete(HttpCompletion completion, HttpResponse response) {
    auto counter = inFlight_;
    MainThreadQueue::getInstance().post([counter, completion = std::move(completion), response = std::move(response)] {
        counter->fetch_sub(1);
        if (completion) completion(response);
    });
}

}  // namespace engine
