// The registry of static host methods: the bridge through which the game calls its host.
//
// A host method is named by a slash-separated class path, a method name and a type signature in
// the host's notation: "(" parameter codes ")" return code, where a parameter is "Z" (bool) or
// "Ljava/lang/String;" (string) and the return is "V" (nothing), "Z" or "Ljava/lang/String;".
// The desktop host and the tests register implementations; the game looks methods up and calls
// them. A lookup that finds nothing is a normal answer (the caller keeps its default), so every
// call helper reports it instead of failing loudly. Arguments that do not match the signature,
// and results of the wrong kind, are refused with one log line; nothing throws.
//
// Observers see every call attempt, found or not, with its arguments and outcome: the headless
// harness records them and the log line `host <method> "<arg>"` is made from them.
//
// Threading: main thread only. A method may itself call into the registry (register, call).
// The single instance lives for the process.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace engine {

// One argument of a host call: a string (UTF-8 bytes) or a bool.
using HostArg = std::variant<std::string, bool>;
using HostArgs = std::vector<HostArg>;
// What a host method gives back: nothing, a bool, or a string that may be null.
using HostResult = std::variant<std::monostate, bool, std::optional<std::string>>;
// An implementation of a host method; it receives arguments already checked against the signature.
using HostMethodImpl = std::function<HostResult(const HostArgs& args)>;

// The value kinds a signature can name.
enum class HostType { Void, Boolean, String };

// A parsed type signature.
struct HostSignature {
    std::vector<HostType> parameters;
    HostType returnType = HostType::Void;

    // Parses "(Ljava/lang/String;Z)V" and the like; empty for anything else (other codes, bad syntax).
    static std::optional<HostSignature> parse(const std::string& text);
};

// What a successful lookup hands back: the method's identity and its parsed signature.
struct HostMethodInfo {
    std::string classPath;
    std::string methodName;
    std::string signature;
    HostSignature parsed;
};

// How one call attempt ended.
enum class HostCallStatus {
    Called,            // the implementation ran and its result matched the signature
    NotFound,          // no method under that class path, name and signature
    ArgumentMismatch,  // the arguments (or the helper's expected return kind) disagree with the signature
    BadResult,         // the implementation returned a value of the wrong kind; the caller got nothing
};

// One call attempt as observers see it.
struct HostCallRecord {
    std::string classPath;
    std::string methodName;
    std::string signature;
    HostArgs args;
    HostCallStatus status = HostCallStatus::NotFound;
    HostResult result;  // meaningful only when status is Called
};

using HostCallObserver = std::function<void(const HostCallRecord& call)>;

class HostMethods {
public:
    // The process-wide registry, created on first use.
    static HostMethods& getInstance();

    // Registers (or replaces) a static method. False, with a log line, when the signature cannot be
    // parsed or the implementation is empty.
    bool registerStaticMethod(const std::string& classPath, const std::string& methodName, const std::string& signature,
                              HostMethodImpl impl);
    // Removes one method; false when it was not registered.
    bool unregisterStaticMethod(const std::string& classPath, const std::string& methodName,
                                const std::string& signature);
    // Removes every method (observers stay).
    void clearMethods();
    // Number of registered methods.
    std::size_t methodCount() const;

    // Looks a method up by all three names; empty when any of them differs from a registered one.
    std::optional<HostMethodInfo> getStaticMethodInfo(const std::string& classPath, const std::string& methodName,
                                                      const std::string& signature) const;

    // Calls a method whose signature returns "V". False when it was not found or was refused.
    bool callStaticVoidMethod(const std::string& classPath, const std::string& methodName, const std::string& signature,
                              const HostArgs& args = {});
    // Calls a method whose signature returns "Z"; empty when it was not found or was refused.
    std::optional<bool> callStaticBooleanMethod(const std::string& classPath, const std::string& methodName,
                                                const std::string& signature, const HostArgs& args = {});
    // Calls a method whose signature returns a string. Outer empty: not found or refused;
    // inner empty: the host returned null.
    std::optional<std::optional<std::string>> callStaticStringMethod(const std::string& classPath,
                                                                     const std::string& methodName,
                                                                     const std::string& signature,
                                                                     const HostArgs& args = {});

    // Adds an observer of every call attempt; returns an id for removeCallObserver.
    int addCallObserver(HostCallObserver observer);
    // Removes an observer; false when the id is unknown.
    bool removeCallObserver(int id);

    HostMethods() = default;
    HostMethods(const HostMethods&) = delete;
    HostMethods& operator=(const HostMethods&) = delete;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    struct Entry {
        HostSignature parsed;
        std::shared_ptr<HostMethodImpl> impl;  // shared so a call survives the method being replaced mid-call
    };

    // Looks up, checks and runs a call expecting `expected` as the return kind, then tells the observers.
    HostCallRecord invoke(const std::string& classPath, const std::string& methodName, const std::string& signature,
                          const HostArgs& args, HostType expected);
    void notify(const HostCallRecord& record);

    std::map<Key, Entry> methods_;
    std::vector<std::pair<int, std::shared_ptr<HostCallObserver>>> observers_;
    int nextObserverId_ = 1;
};

// A one-line description of a call: `host <method>` followed by each argument, strings in
// double quotes and bools as true/false, e.g. host showToast "least_one_player". Strings are
// escaped and cut as escapeForLog (Log.h) does, so an argument cannot end the line.
std::string describeHostCall(const HostCallRecord& call);

}  // namespace engine
