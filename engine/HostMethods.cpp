/*
 * Keeps host methods in a map keyed by class path, method name and signature text, and runs every
 * call through one checked path. Registration parses the signature once and stores the result
 * beside the implementation. The three typed call helpers differ only in the return kind they
 * expect: they hand it to invoke, which looks up, checks, runs and notifies, and then they unpack
 * the record it returns. Implementations and observers are held by shared pointers, so either may
 * change the registry while it is running them.
 */
#include "engine/HostMethods.h"

#include "engine/Log.h"

#include <utility>

namespace engine {

namespace {

// The one object type understood; other class names, and arrays, make a signature unparsable.
constexpr const char* kStringCode = "Ljava/lang/String;";

// Reads one type code at `pos`; advances `pos` past it. Void only where `allowVoid`.
std::optional<HostType> readTypeCode(const std::string& text, std::size_t& pos, bool allowVoid) {
    // Reached with pos at the end when the return code is missing, as in "()".
    if (pos >= text.size()) return std::nullopt;
    char c = text[pos];
    if (c == 'Z') {
        ++pos;
        return HostType::Boolean;
    }
    if (c == 'V' && allowVoid) {
        ++pos;
        return HostType::Void;
    }
    if (c == 'L') {
        // A text that ends too early compares unequal, so a cut-off class name is refused without
        // reading past the end.
        if (text.compare(pos, std::char_traits<char>::length(kStringCode), kStringCode) != 0) return std::nullopt;
        pos += std::char_traits<char>::length(kStringCode);
        return HostType::String;
    }
    return std::nullopt;
}

const char* typeName(HostType t) {
    switch (t) {
        case HostType::Void: return "void";
        case HostType::Boolean: return "bool";
        case HostType::String: return "string";
    }
    return "?";
}

// True when `args` fit the parameter list one for one.
bool argsMatch(const std::vector<HostType>& params, const HostArgs& args) {
    if (params.size() != args.size()) return false;
    for (std::size_t i = 0; i < params.size(); ++i) {
        bool isString = std::holds_alternative<std::string>(args[i]);
        // One comparison covers both kinds: HostArg is a string or a bool, and a parsed parameter
        // list never contains Void.
        if ((params[i] == HostType::String) != isString) return false;
    }
    return true;
}

// True when `result` holds the kind that `type` names.
bool resultMatches(HostType type, const HostResult& result) {
    switch (type) {
        case HostType::Void: return std::holds_alternative<std::monostate>(result);
        case HostType::Boolean: return std::holds_alternative<bool>(result);
        // A null string still holds this alternative, so it passes as a valid result, unlike the
        // monostate of a void method.
        case HostType::String: return std::holds_alternative<std::optional<std::string>>(result);
    }
    return false;
}

}  // namespace

// Walks the text with one cursor. For "(Ljava/lang/String;Z)V" pos goes from 1 to 19 after the
// string and 20 after the bool, skips the parenthesis to 21, and ends at 22, the text's size.
std::optional<HostSignature> HostSignature::parse(const std::string& text) {
    if (text.empty() || text[0] != '(') return std::nullopt;
    HostSignature sig;
    std::size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        auto t = readTypeCode(text, pos, false);
        if (!t) return std::nullopt;
        sig.parameters.push_back(*t);
    }
    if (pos >= text.size()) return std::nullopt;  // no closing parenthesis
    ++pos;
    auto ret = readTypeCode(text, pos, true);
    // The size check refuses anything after the return code: "()VZ" stops at 3 of 4 characters.
    if (!ret || pos != text.size()) return std::nullopt;
    sig.returnType = *ret;
    return sig;
}

HostMethods& HostMethods::getInstance() {
    static HostMethods instance;
    return instance;
}

bool HostMethods::registerStaticMethod(const std::string& classPath, const std::string& methodName,
                                       const std::string& signature, HostMethodImpl impl) {
    auto parsed = HostSignature::parse(signature);
    if (!parsed) {
        logf("host: cannot register %s.%s: unsupported signature \"%s\"", classPath.c_str(), methodName.c_str(),
             signature.c_str());
        return false;
    }
    if (!impl) {
        logf("host: cannot register %s.%s: no implementation", classPath.c_str(), methodName.c_str());
        return false;
    }
    // The signature is part of the key, so "()V" and "(Z)V" under one name are separate methods.
    // Registering an existing key swaps in a new shared pointer and leaves the old implementation
    // to any call still running it.
    methods_[Key{classPath, methodName, signature}] =
        Entry{std::move(*parsed), std::make_shared<HostMethodImpl>(std::move(impl))};
    return true;
}

bool HostMethods::unregisterStaticMethod(const std::string& classPath, const std::string& methodName,
                                         const std::string& signature) {
    return methods_.erase(Key{classPath, methodName, signature}) > 0;
}

void HostMethods::clearMethods() { methods_.clear(); }

std::size_t HostMethods::methodCount() const { return methods_.size(); }

std::optional<HostMethodInfo> HostMethods::getStaticMethodInfo(const std::string& classPath,
                                                               const std::string& methodName,
                                                               const std::string& signature) const {
    auto it = methods_.find(Key{classPath, methodName, signature});
    if (it == methods_.end()) return std::nullopt;
    // Built from copies, so the info stays valid after the method is unregistered.
    return HostMethodInfo{classPath, methodName, signature, it->second.parsed};
}

bool HostMethods::callStaticVoidMethod(const std::string& classPath, const std::string& methodName,
                                       const std::string& signature, const HostArgs& args) {
    return invoke(classPath, methodName, signature, args, HostType::Void).status == HostCallStatus::Called;
}

std::optional<bool> HostMethods::callStaticBooleanMethod(const std::string& classPath, const std::string& methodName,
                                                         const std::string& signature, const HostArgs& args) {
    HostCallRecord rec = invoke(classPath, methodName, signature, args, HostType::Boolean);
    if (rec.status != HostCallStatus::Called) return std::nullopt;
    // The get cannot throw: invoke reports Called only after checking that the result holds the
    // expected kind.
    return std::get<bool>(rec.result);
}

std::optional<std::optional<std::string>> HostMethods::callStaticStringMethod(const std::string& classPath,
                                                                              const std::string& methodName,
                                                                              const std::string& signature,
                                                                              const HostArgs& args) {
    HostCallRecord rec = invoke(classPath, methodName, signature, args, HostType::String);
    if (rec.status != HostCallStatus::Called) return std::nullopt;
    return std::get<std::optional<std::string>>(std::move(rec.result));
}

int HostMethods::addCallObserver(HostCallObserver observer) {
    // Ids start at 1, so 0 never names a registered observer.
    if (!observer) return 0;
    int id = nextObserverId_++;
    observers_.emplace_back(id, std::make_shared<HostCallObserver>(std::move(observer)));
    return id;
}

bool HostMethods::removeCallObserver(int id) {
    for (auto it = observers_.begin(); it != observers_.end(); ++it) {
        if (it->first == id) {
            observers_.erase(it);
            return true;
        }
    }
    return false;
}

// Checks run from lookup to return kind to arguments, and the implementation runs only when all
// pass. Each return path notifies the observers once, with the final status already set.
HostCallRecord HostMethods::invoke(const std::string& classPath, const std::string& methodName,
                                   const std::string& signature, const HostArgs& args, HostType expected) {
    HostCallRecord rec{classPath, methodName, signature, args, HostCallStatus::NotFound, {}};
    auto it = methods_.find(Key{classPath, methodName, signature});
    if (it == methods_.end()) {
        notify(rec);
        return rec;
    }
    // A reference into the map entry, which the implementation may erase or replace; it must not
    // be used after the call below.
    const HostSignature& sig = it->second.parsed;
    if (sig.returnType != expected) {
        logf("host: %s.%s%s returns %s, called as returning %s", classPath.c_str(), methodName.c_str(),
             signature.c_str(), typeName(sig.returnType), typeName(expected));
        rec.status = HostCallStatus::ArgumentMismatch;
        notify(rec);
        return rec;
    }
    if (!argsMatch(sig.parameters, args)) {
        logf("host: %s.%s%s refused: %zu argument(s) do not match the signature", classPath.c_str(), methodName.c_str(),
             signature.c_str(), args.size());
        rec.status = HostCallStatus::ArgumentMismatch;
        notify(rec);
        return rec;
    }
    // Keep the implementation alive even if it replaces or removes itself while running.
    std::shared_ptr<HostMethodImpl> impl = it->second.impl;
    HostResult result = (*impl)(args);
    if (!resultMatches(expected, result)) {
        logf("host: %s.%s%s returned a value of the wrong kind; ignored", classPath.c_str(), methodName.c_str(),
             signature.c_str());
        // The result in the record stays empty, so the wrong value reaches neither the caller nor
        // the observers.
        rec.status = HostCallStatus::BadResult;
        notify(rec);
        return rec;
    }
    rec.status = HostCallStatus::Called;
    rec.result = std::move(result);
    notify(rec);
    return rec;
}

void HostMethods::notify(const HostCallRecord& record) {
    // Iterate over a snapshot: an observer may add or remove observers.
    auto snapshot = observers_;
    // An observer added during this loop first hears the next call, and one removed during it
    // still receives this record, kept alive by the snapshot's shared pointer.
    for (auto& [id, observer] : snapshot) (*observer)(record);
}

// Class path, signature and status are left out, so a call that found no method reads the same as
// one that ran.
std::string describeHostCall(const HostCallRecord& call) {
    std::string line = "host " + call.methodName;
    for (const HostArg& arg : call.args) {
        line += ' ';
        if (const auto* s = std::get_if<std::string>(&arg)) {
            // The arguments carry remote text (dialog titles, messages, addresses): escaped, so
            // that the line stays one line and its quotes stay the argument's bounds.
            line += '"';
            line += escapeForLog(*s);
            line += '"';
        } else {
            line += std::get<bool>(arg) ? "true" : "false";
        }
    }
    return line;
}

}  // namespace engine
