// One HTTP GET request and its answer, as the HttpClient takes and delivers them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The outcome of one request, handed to its completion on the main thread.
struct HttpResponse {
    bool succeeded = false;    // the transfer completed and the status was 2xx
    long statusCode = 0;       // the last HTTP status received; 0 when none arrived
    std::vector<char> body;    // the bytes received (kept for non-2xx answers too; cut when over the cap)
    std::string url;           // the URL that was requested
    std::string effectiveUrl;  // where the answer finally came from, after redirects (empty when none)
    std::string tag;           // the request's tag, unchanged
    std::string errorText;     // why it did not succeed; empty when it did
    bool timedOut = false;     // the connect or total timeout ended the transfer

    // The body as text.
    std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

using HttpCompletion = std::function<void(const HttpResponse& response)>;

// A GET request. Only http:// and https:// addresses are fetched, redirects included.
struct HttpRequest {
    std::string url;
    std::string tag;                             // free text handed back in the response
    double connectTimeoutSeconds = 30.0;         // time allowed to connect; <= 0: libcurl's own default
    double totalTimeoutSeconds = 60.0;           // time allowed for the whole transfer; <= 0: no limit
    std::size_t maxBodyBytes = 8 * 1024 * 1024;  // a longer body fails the request; 0: no limit
    int maxRedirects = 3;                        // redirects followed at most; 0: none
    HttpCompletion onComplete;                   // called once, on the main thread; may be empty
};

}  // namespace engine
