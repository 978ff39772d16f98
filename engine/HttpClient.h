// The HTTP client: GET requests on a worker thread, completions on the main thread.
//
// send() hands a request to the client's one worker thread (started on first use, and libcurl
// with it: the library is opened by its file name then, not linked, so a run that sends nothing
// never loads the transfer library or its TLS stack), which runs
// every transfer in flight through libcurl. When a transfer ends, its completion is posted to the
// MainThreadQueue, so the caller hears back only inside a frame's drain(), never on another
// thread. Each request carries its own timeouts, body cap and redirect limit; the body cap is
// counted as bytes arrive, so it holds for bodies sent without a length too.
//
// Threading: send(), inFlightCount() and shutdown() may be called from any thread, completions run
// on the main thread. Lifetime: the single instance lives for the process; shutdown() (also run
// at destruction) cancels what is in flight without delivering it and joins the worker; a later
// send() starts a new worker.
#pragma once

#include "engine/HttpRequest.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class HttpClient {
public:
    // The process-wide client, created on first use.
    static HttpClient& getInstance();

    // Starts `request`. Its completion is always delivered once through the MainThreadQueue
    // (unless the client shuts down first), even when the request fails at once.
    void send(HttpRequest request);
    // Requests sent whose completion has not run yet (in transfer or waiting for a drain()).
    std::size_t inFlightCount() const { return inFlight_->load(); }
    // Cancels every transfer, drops their completions and joins the worker thread.
    void shutdown();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    struct Transfer;

    // Starts the worker with a fresh multi handle; mutex_ must be held.
    void startWorkerLocked();
    void workerLoop(void* multi);
    // Delivers `response` to the request's completion through the main-thread queue.
    void complete(HttpCompletion completion, HttpResponse response);

    // Shared with the completions posted to the main thread, which count themselves off there,
    // so a completion may run after the client that sent it is gone.
    std::shared_ptr<std::atomic<std::size_t>> inFlight_;

    std::mutex mutex_;  // guards the members below
    std::vector<HttpRequest> incoming_;
    bool stopping_ = false;
    bool workerRunning_ = false;
    void* multi_ = nullptr;  // the CURLM* of the running worker, for waking it
    std::thread worker_;
};

}  // namespace engine
