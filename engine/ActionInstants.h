// Instant actions: calls of a function, at once when stepped (see Action.h).
#pragma once

#include <functional>

#include "engine/Action.h"

namespace engine {

// Calls a function taking nothing.
class CallFunc : public ActionInstant {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // An empty function is allowed and does nothing.
    static RefPtr<CallFunc> create(std::function<void()> function);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // a copy

protected:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    void execute() override;

private:
    std::function<void()> function_;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> function);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // a copy

protected:
    explicit CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}
    void execute() override;

private:
    std::function<void(Node*)> function_;
};

}  // namespace engine
