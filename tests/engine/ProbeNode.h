// A node that writes what happens to it into a shared log: "enter:<name>", "exit:<name>",
// "update:<name>", "draw:<name>", "destroy:<name>". Used to check the order of engine calls.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"

namespace enginetest {

using EventLog = std::vector<std::string>;

class ProbeNode : public engine::Node {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static engine::RefPtr<ProbeNode> create(const std::string& name, EventLog* log) {
        auto node = engine::makeRef<ProbeNode>(name, log);
        return node->init() ? node : nullptr;
    }
    void onEnter() override {
        Node::onEnter();
        write("enter");
    }
    void onExit() override {
        write("exit");
        Node::onExit();
    }
    void update(float) override { write("update"); }
    void draw(engine::RenderContext&, const engine::DrawState&) override { write("draw"); }

    const std::string name;

protected:
    ProbeNode(std::string n, EventLog* log) : name(std::move(n)), log_(log) {}
    ~ProbeNode() override { write("destroy"); }

private:
    void write(const char* what) {
        if (log_) log_->push_back(std::string(what) + ":" + name);
    }
    EventLog* log_;
};

// The entries of `log` that start with `prefix`.
inline EventLog filtered(const EventLog& log, const std::string& prefix) {
    EventLog out;
    for (const auto& e : log) {
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
}

}  // namespace enginetest
