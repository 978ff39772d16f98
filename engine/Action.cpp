/*
 * Advances node changes over time and recycles the small memory blocks that actions live in. An
 * interval's step() adds up the frame time and passes it to advanceTo(): a leaf turns it into
 * progress for update(), while a composition hands the increase on to its parts and carries what a
 * finished part left over into the next one. Easing drives its inner action through update()
 * alone, with bent progress. A null target_ means stopped, and compositions test it after stepping
 * a part because a callback may have stopped them. startWithTarget() has to come before the first
 * step, since start values are read there.
 */
#include "engine/Action.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ActionEase.h"
#include "engine/ActionInstants.h"
#include "engine/ActionIntervals.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

// ---- Storage ----------------------------------------------------------------------------

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Tested in a nested #if because a compiler without __has_feature could not parse the call form,
// even behind a defined() check on the same line.
#define ENGINE_ACTIONS_ON_THE_HEAP 1
#endif
#endif
#if defined(TARROW_SANITIZED_BUILD) || defined(__SANITIZE_ADDRESS__) || defined(ENGINE_ACTIONS_ON_THE_HEAP)
// With false, blocks get size class 0 and go straight back to the heap when freed.
constexpr bool kKeepStorage = false;
#else
constexpr bool kKeepStorage = true;
#endif

// Each block starts with a header holding its size class (0: not kept, any size); the action
// follows, aligned as the heap would align it. A kept block's header holds the next free one.
constexpr std::size_t kHeader = alignof(std::max_align_t);
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 16;        // actions up to 256 bytes are kept
constexpr std::size_t kKeptPerClass = 512;  // beyond that, blocks go back to the heap

// Both members share the same bytes: the size class counts while an action lives in the block, the
// link while the block waits in a free list. Writing one destroys the other.
union BlockHeader {
    std::size_t sizeClass;
    BlockHeader* nextFree;
};
// The action starts kHeader bytes into the block, so a larger header would be overwritten by it.
static_assert(sizeof(BlockHeader) <= kHeader);

// Free blocks of this thread by size class. Trivially destructible: a block given back after the
// thread's own objects are gone (a static holding an action) still finds the lists.
struct KeptBlocks {
    std::array<BlockHeader*, kClasses> heads;
    std::array<std::size_t, kClasses> counts;
};
thread_local KeptBlocks tKept{};

// Rounds the size up to a class of 16-byte steps and takes the first free block of that class, or
// asks the heap. A 40-byte action gives (40 + 15) / 16 = 3, so it uses list index 2 and a 48-byte
// payload; 257 bytes gives 17, beyond kClasses, and is allocated at its exact size. Returns null
// when the heap is exhausted.
void* allocateAction(std::size_t size) {
    const std::size_t sizeClass = (size + kGrain - 1) / kGrain;
    const bool keepable = kKeepStorage && sizeClass >= 1 && sizeClass <= kClasses;
    if (keepable) {
        BlockHeader*& head = tKept.heads[sizeClass - 1];
        if (BlockHeader* block = head) {
            head = block->nextFree;
            --tKept.counts[sizeClass - 1];
            // The link overwrote the class while the block was in the list; freeAction needs it
            // again.
            block->sizeClass = sizeClass;
            return reinterpret_cast<std::byte*>(block) + kHeader;
        }
    }
    // A keepable block gets the full size of its class, not just the requested size, so that any
    // later action of the same class fits in it.
    void* raw = ::operator new(kHeader + (keepable ? sizeClass * kGrain : size), std::nothrow);
    if (!raw) return nullptr;
    auto* block = static_cast<BlockHeader*>(raw);
    block->sizeClass = keepable ? sizeClass : 0;
    return static_cast<std::byte*>(raw) + kHeader;
}

// Finds the header in front of the action and puts the block at the head of its class list, or
// returns it to the heap when the class is 0 or its list is full. The block joins the list of the
// thread that frees it, whichever thread allocated it.
void freeAction(void* p) {
    if (!p) return;
    auto* block = reinterpret_cast<BlockHeader*>(static_cast<std::byte*>(p) - kHeader);
    // Read before nextFree is written, which replaces it.
    const std::size_t sizeClass = block->sizeClass;
    if (kKeepStorage && sizeClass >= 1 && sizeClass <= kClasses && tKept.counts[sizeClass - 1] < kKeptPerClass) {
        block->nextFree = tKept.heads[sizeClass - 1];
        tKept.heads[sizeClass - 1] = block;
        ++tKept.counts[sizeClass - 1];
        return;
    }
    ::operator delete(block);
}

}  // namespace

// The throwing form turns a null from allocateAction into std::bad_alloc, as the language requires
// of a plain operator new; the nothrow form passes the null on.
void* Action::operator new(std::size_t size) {
    void* p = allocateAction(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void* Action::operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateAction(size); }

void Action::operator delete(void* p) noexcept { freeAction(p); }

// The language calls this form when a constructor throws after a nothrow new, so it must release
// blocks in the same way as the plain delete.
void Action::operator delete(void* p, const std::nothrow_t&) noexcept { freeAction(p); }

// ---- Bases ------------------------------------------------------------------------------

void Action::startWithTarget(Node* target) { target_ = target; }

// The cleared target is also the mark of a stopped or finished part: Spawn, Repeat and the others
// test getTarget() before stepping or stopping what they hold.
void Action::stop() { target_ = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

// Returns the time beyond the end so that a composition can spend it on its next part. With a
// duration of 1.0 and 0.9 elapsed, a step of 0.3 finishes the action and returns 0.2.
double ActionInterval::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) {
        // Set before the last advance, so code called from within it already sees the action as
        // done.
        done_ = true;
        // The extra epsilon lets a composition end its last part even when the summed durations
        // differ slightly by rounding; a leaf just receives progress 1.
        advanceTo(duration_ + kTimeEpsilon);
        // Clamped because the tolerance may end the action up to 0.1 ms early, which would make
        // the difference negative.
        return std::max(0.0, elapsed_ - duration_);
    }
    advanceTo(elapsed_);
    return 0;
}

double ActionInterval::secondsToNextEvent() const { return done_ ? 0 : std::max(0.0, duration_ - elapsed_); }

// A duration of 0 takes the first branch at once, so the division is not reached with a zero
// divisor.
void ActionInterval::advanceTo(double elapsed) {
    if (elapsed + kTimeEpsilon >= duration_) {
        update(1.0f);
    } else {
        update(static_cast<float>(elapsed / duration_));
    }
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

double ActionInstant::step(double dt) {
    if (!done_) {
        // Marked done before the call, so that a nested step from inside execute() does not run it
        // a second time.
        done_ = true;
        execute();
    }
    // An instant uses no time: the whole dt goes back, and a sequence passes it to the part that
    // follows.
    return dt;
}

// ---- Moves, turns, scales, waits -----------------------------------------------------------

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) { return makeRef<MoveTo>(duration, position); }
RefPtr<Action> MoveTo::clone() const { return create(duration_, end_); }
RefPtr<Action> MoveTo::reverse() const {
    logLine("MoveTo: has no reverse");
    return nullptr;
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read when the action starts, not when it is created, so a move inside a sequence sets out
    // from where the earlier parts left the node. The target must not be null.
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (!target_) return;
    // At progress 1 the end is set directly, so no rounding of the interpolation remains. Other
    // values, including eased ones beyond 1, are interpolated or extrapolated.
    target_->setPosition(t == 1.0f ? end_ : start_ + (end_ - start_) * t);
}

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) { return makeRef<MoveBy>(duration, delta); }
RefPtr<Action> MoveBy::clone() const { return create(duration_, delta_); }
RefPtr<Action> MoveBy::reverse() const { return create(duration_, -delta_); }
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
// Computed from the stored start each time, so rounding does not build up over frames; a position
// set by other code during the move is overwritten at the next update.
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) { return makeRef<RotateTo>(duration, degrees); }
RefPtr<Action> RotateTo::clone() const { return create(duration_, end_); }
RefPtr<Action> RotateTo::reverse() const {
    logLine("RotateTo: has no reverse");
    return nullptr;
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both angles are reduced to within one turn and the difference is brought into -180 to 180,
    // which gives the shorter way round. From 350 to 10 degrees the difference is -340, becomes
    // 20, and the node turns through 370 instead of going back.
    start_ = std::fmod(target->getRotation(), 360.0f);
    diff_ = std::fmod(end_, 360.0f) - start_;
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}
void RotateTo::update(float t) {
    if (!target_) return;
    // The last update sets the requested angle itself: in a turn from 350 to 10 the node passes
    // 369 and then gets 10, which looks the same as 370.
    target_->setRotation(t == 1.0f ? end_ : start_ + diff_ * t);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) { return makeRef<RotateBy>(duration, degrees); }
RefPtr<Action> RotateBy::clone() const { return create(duration_, delta_); }
RefPtr<Action> RotateBy::reverse() const { return create(duration_, -delta_); }
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return makeRef<ScaleTo>(duration, scaleX, scaleY);
}
RefPtr<Action> ScaleTo::clone() const { return create(duration_, endX_, endY_); }
RefPtr<Action> ScaleTo::reverse() const {
    logLine("ScaleTo: has no reverse");
    return nullptr;
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    if (t == 1.0f) {
        target_->setScale(endX_, endY_);
    } else {
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
    }
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }
RefPtr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
    return makeRef<ScaleBy>(duration, factorX, factorY);
}
RefPtr<Action> ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }
RefPtr<Action> ScaleBy::reverse() const {
    // Undoing a scale divides by its factors, which is impossible for 0. A factor of 2 reverses to
    // 0.5.
    if (factorX_ == 0 || factorY_ == 0) {
        logLine("ScaleBy: a factor of 0 has no reverse");
        return nullptr;
    }
    return create(duration_, 1.0f / factorX_, 1.0f / factorY_);
}
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
    if (!target_) return;
    float endX = startX_ * factorX_, endY = startY_ * factorY_;
    target_->setScale(startX_ + (endX - startX_) * t, startY_ + (endY - startY_) * t);
}

RefPtr<DelayTime> DelayTime::create(float duration) { return makeRef<DelayTime>(duration); }
RefPtr<Action> DelayTime::clone() const { return create(duration_); }
RefPtr<Action> DelayTime::reverse() const { return create(duration_); }

// ---- Compositions -------------------------------------------------------------------------

namespace {

// The finite-time parts of `actions`, or nothing (logged) when one is null or unbounded.
bool finiteParts(const std::vector<RefPtr<Action>>& actions, const char* who,
                 std::vector<RefPtr<FiniteTimeAction>>& out) {
    if (actions.empty()) {
        logf("%s: no actions given", who);
        return false;
    }
    out.reserve(actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // Unbounded actions answer null here. They are refused because a composition needs the
        // duration of each part to work out its own.
        FiniteTimeAction* finite = actions[i] ? actions[i]->asFiniteTimeAction() : nullptr;
        if (!finite) {
            logf("%s: action %zu is %s", who, i, actions[i] ? "not a finite-time action" : "null");
            return false;
        }
        // The parts are the caller's own action objects, not copies, so their running state is
        // shared with anyone else holding them.
        out.emplace_back(finite);
    }
    return true;
}

// Parts given as finite-time actions: nothing (logged) when the list is empty or holds a null.
bool checkParts(const std::vector<RefPtr<FiniteTimeAction>>& parts, const char* who) {
    if (parts.empty()) {
        logf("%s: no actions given", who);
        return false;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i]) {
            logf("%s: action %zu is null", who, i);
            return false;
        }
    }
    return true;
}

// A null clone is not checked here; the createWithArray that receives the list refuses it.
std::vector<RefPtr<Action>> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& parts) {
    std::vector<RefPtr<Action>> out;
    out.reserve(parts.size());
    for (const auto& p : parts) out.push_back(p->clone());
    return out;
}

// Reversed parts in the given order; empty when one has no reverse.
std::vector<RefPtr<Action>> reverseAll(const std::vector<RefPtr<FiniteTimeAction>>& parts) {
    std::vector<RefPtr<Action>> out;
    out.reserve(parts.size());
    for (const auto& p : parts) {
        RefPtr<Action> r = p->reverse();
        // An empty list can stand for failure because the factories refuse compositions without
        // parts. One part without a reverse makes the whole composition irreversible.
        if (!r) return {};
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

RefPtr<Sequence> Sequence::createWithArray(const std::vector<RefPtr<Action>>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> parts;
    if (!finiteParts(actions, "Sequence", parts)) return nullptr;
    float duration = 0;
    for (const auto& p : parts) duration += p->getDuration();
    return makeRef<Sequence>(std::move(parts), duration);
}

RefPtr<Sequence> Sequence::createWithParts(std::vector<RefPtr<FiniteTimeAction>> parts) {
    if (!checkParts(parts, "Sequence")) return nullptr;
    float duration = 0;
    for (const auto& p : parts) duration += p->getDuration();
    return makeRef<Sequence>(std::move(parts), duration);
}

RefPtr<Action> Sequence::clone() const { return createWithArray(cloneAll(parts_)); }

RefPtr<Action> Sequence::reverse() const {
    std::vector<RefPtr<Action>> r = reverseAll(parts_);
    if (r.empty()) return nullptr;
    // Undoing goes backwards: A then B is undone by the reverse of B, followed by the reverse of
    // A.
    std::reverse(r.begin(), r.end());
    return createWithArray(r);
}

// Starts no part yet. advanceTo starts each one when its turn comes, so that it reads the node's
// state as the parts before it left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    position_ = 0;
}

void Sequence::stop() {
    // Only the running part is bound to the node: earlier ones were stopped as they finished and
    // later ones have not been started.
    if (current_ < parts_.size() && currentStarted_) parts_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Reached when the sequence is driven by progress, as under easing; ordinary steps go directly to
// advanceTo. At the end it adds the same epsilon as step(), for the same reason.
void Sequence::update(float t) { advanceTo(t >= 1.0f ? duration_ + kTimeEpsilon : t * duration_); }

double Sequence::secondsToNextEvent() const {
    // Between steps the current part has always been started, except before the first step.
    if (!currentStarted_ || current_ >= parts_.size()) return 0;
    return std::min(ActionInterval::secondsToNextEvent(), parts_[current_]->secondsToNextEvent());
}

// Walks the parts with the time gained since the last call. With parts of 1.0 and 0.5 seconds,
// going from 0.9 to 1.2 gives a delta of 0.3: the first part ends and returns 0.2, then the second
// is started and stepped by 0.2 in the same pass. Instant parts return their whole delta, so
// several in a row run in one call.
void Sequence::advanceTo(double elapsed) {
    // position_ only grows and delta is never negative, so eased progress that dips back leaves
    // the parts where they are until it passes the furthest point again.
    double delta = std::max(0.0, elapsed - position_);
    position_ = std::max(position_, elapsed);
    while (target_ && current_ < parts_.size()) {
        FiniteTimeAction* part = parts_[current_].get();
        if (!currentStarted_) {
            part->startWithTarget(target_);
            currentStarted_ = true;
        }
        double left = part->step(delta);
        if (!target_) return;  // stopped by a callback of the part
        // Not done means the part used up all the time; it stays current and goes on at the next
        // call.
        if (!part->isDone()) return;
        part->stop();
        ++current_;
        currentStarted_ = false;
        delta = left;
    }
}

RefPtr<Spawn> Spawn::createWithArray(const std::vector<RefPtr<Action>>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> parts;
    if (!finiteParts(actions, "Spawn", parts)) return nullptr;
    float duration = 0;
    // Parts run side by side, so the longest one sets the duration; a sequence adds them up
    // instead.
    for (const auto& p : parts) duration = std::max(duration, p->getDuration());
    return makeRef<Spawn>(std::move(parts), duration);
}

RefPtr<Spawn> Spawn::createWithParts(std::vector<RefPtr<FiniteTimeAction>> parts) {
    if (!checkParts(parts, "Spawn")) return nullptr;
    float duration = 0;
    for (const auto& p : parts) duration = std::max(duration, p->getDuration());
    return makeRef<Spawn>(std::move(parts), duration);
}

RefPtr<Action> Spawn::clone() const { return createWithArray(cloneAll(parts_)); }

RefPtr<Action> Spawn::reverse() const {
    std::vector<RefPtr<Action>> r = reverseAll(parts_);
    return r.empty() ? nullptr : RefPtr<Action>(createWithArray(r));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    position_ = 0;
    for (auto& p : parts_) p->startWithTarget(target);
}

void Spawn::stop() {
    for (auto& p : parts_) {
        // A part without a target has already finished and been stopped, and must not be stopped
        // twice.
        if (p->getTarget()) p->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) { advanceTo(t >= 1.0f ? duration_ + kTimeEpsilon : t * duration_); }

// The nearest end among the parts still running, capped by the spawn's own end. Finished parts are
// left out, as their 0 would hide the events still to come.
double Spawn::secondsToNextEvent() const {
    double soonest = ActionInterval::secondsToNextEvent();
    for (const auto& p : parts_) {
        if (p->getTarget()) soonest = std::min(soonest, p->secondsToNextEvent());
    }
    return soonest;
}

void Spawn::advanceTo(double elapsed) {
    double delta = std::max(0.0, elapsed - position_);
    position_ = std::max(position_, elapsed);
    for (auto& p : parts_) {
        if (!target_) return;           // stopped by a callback of a part
        if (!p->getTarget()) continue;  // finished earlier
        p->step(delta);
        // Stopping a finished part clears its target, which is how later passes know to skip it.
        // The target_ test comes first because a callback in the step may have stopped the whole
        // spawn, parts included.
        if (target_ && p->isDone()) p->stop();
    }
}

RefPtr<Repeat> Repeat::create(const RefPtr<Action>& action, unsigned times) {
    std::vector<RefPtr<FiniteTimeAction>> parts;
    if (!finiteParts({action}, "Repeat", parts)) return nullptr;
    return makeRef<Repeat>(parts[0], times);
}

RefPtr<Action> Repeat::clone() const { return create(inner_->clone(), times_); }

RefPtr<Action> Repeat::reverse() const {
    RefPtr<Action> r = inner_->reverse();
    return r ? RefPtr<Action>(create(r, times_)) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    position_ = 0;
    // With zero repetitions the inner action stays unbound, and stop() and secondsToNextEvent()
    // rely on its missing target.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) { advanceTo(t >= 1.0f ? duration_ + kTimeEpsilon : t * duration_); }

double Repeat::secondsToNextEvent() const {
    if (count_ >= times_ || !inner_->getTarget()) return 0;
    return std::min(ActionInterval::secondsToNextEvent(), inner_->secondsToNextEvent());
}

// Like Sequence, but restarts one inner action. For an inner duration of 0.5 and three rounds, a
// first advance to 0.7 ends round one with 0.2 left, restarts the inner action and steps it by
// 0.2.
void Repeat::advanceTo(double elapsed) {
    double delta = std::max(0.0, elapsed - position_);
    position_ = std::max(position_, elapsed);
    while (target_ && count_ < times_) {
        double left = inner_->step(delta);
        if (!target_) return;
        if (!inner_->isDone()) return;
        inner_->stop();
        // Leaves before restarting, so after the last round the inner action is unbound and its
        // start values are not read again.
        if (++count_ >= times_) return;
        inner_->startWithTarget(target_);
        delta = left;
    }
}

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<Action>& action) {
    std::vector<RefPtr<FiniteTimeAction>> parts;
    if (!finiteParts({action}, "RepeatForever", parts)) return nullptr;
    return makeRef<RepeatForever>(parts[0]);
}

RefPtr<Action> RepeatForever::clone() const { return create(inner_->clone()); }

RefPtr<Action> RepeatForever::reverse() const {
    RefPtr<Action> r = inner_->reverse();
    return r ? RefPtr<Action>(create(r)) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

double RepeatForever::secondsToNextEvent() const {
    // An inner action with practically no duration runs at every step, so its next event is always
    // due.
    if (!inner_->getTarget() || inner_->getDuration() < kTimeEpsilon) return 0;
    return inner_->secondsToNextEvent();
}

// Runs as many rounds as fit into dt. Returns 0 in every case: the action does not finish by
// itself, so it has no unused time to hand on.
double RepeatForever::step(double dt) {
    double delta = dt;
    while (target_) {
        double left = inner_->step(delta);
        if (!target_ || !inner_->isDone()) return 0;
        inner_->stop();
        // Restarting reads the start values afresh, so a by-amount action continues from where the
        // last round ended instead of jumping back.
        inner_->startWithTarget(target_);
        // Such an action hands back practically all of its delta, so without this exit the loop
        // would not end.
        if (inner_->getDuration() < kTimeEpsilon) return 0;  // no duration: once per frame
        delta = left;
    }
    return 0;
}

// ---- Calls ------------------------------------------------------------------------------------

RefPtr<CallFunc> CallFunc::create(std::function<void()> function) { return makeRef<CallFunc>(std::move(function)); }
RefPtr<Action> CallFunc::clone() const { return create(function_); }
RefPtr<Action> CallFunc::reverse() const { return create(function_); }
void CallFunc::execute() {
    // An empty std::function would throw when called; here it simply does nothing.
    if (function_) function_();
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> function) {
    return makeRef<CallFuncN>(std::move(function));
}
RefPtr<Action> CallFuncN::clone() const { return create(function_); }
RefPtr<Action> CallFuncN::reverse() const { return create(function_); }
void CallFuncN::execute() {
    if (function_) function_(target_);
}

// ---- Easing -----------------------------------------------------------------------------------

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action is started for its target and start values only. Its own clock stays at 0,
    // because update() moves it and step() is not called on it.
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

// Both curves return exactly 1 for progress 1, so a leaf such as MoveTo still lands precisely on
// its end value.
void ActionEase::update(float t) { inner_->update(ease(t)); }

double ActionEase::secondsToNextEvent() const {
    // The inner action is moved by update(), never stepped: a plain one still reports its whole
    // duration, a composition reports its first part (or 0).
    const bool plainInner = inner_->secondsToNextEvent() + kTimeEpsilon >= inner_->getDuration();
    return plainInner ? ActionInterval::secondsToNextEvent() : 0;
}

RefPtr<ActionInterval> ActionEase::asInterval(const RefPtr<Action>& action, const char* who) {
    // The cast gives null for a null pointer as well as for instant or unbounded actions, which
    // have no progress to bend.
    auto* interval = dynamic_cast<ActionInterval*>(action.get());
    if (!interval) logf("%s: needs an interval action, got %s", who, action ? "another kind" : "null");
    return RefPtr<ActionInterval>(interval);
}

RefPtr<EaseBackOut> EaseBackOut::create(const RefPtr<Action>& action) {
    RefPtr<ActionInterval> inner = asInterval(action, "EaseBackOut");
    return inner ? makeRef<EaseBackOut>(std::move(inner)) : nullptr;
}
RefPtr<Action> EaseBackOut::clone() const { return create(inner_->clone()); }
RefPtr<Action> EaseBackOut::reverse() const {
    RefPtr<Action> r = inner_->reverse();
    // The two curves mirror each other: back-in at t equals 1 minus back-out at 1 - t. Swapping
    // them makes the reversed action retrace the same motion backwards.
    return r ? RefPtr<Action>(EaseBackIn::create(r)) : nullptr;
}
float EaseBackOut::ease(float t) const {
    if (t == 1.0f) return 1.0f;
    const float u = t - 1.0f;
    // Starts at 0, since u = -1 gives -(kOvershoot + 1) + kOvershoot + 1. At t = 0.5, u is -0.5
    // and the result is about 1.088, already past the target, before it falls back to 1.
    return u * u * ((kOvershoot + 1.0f) * u + kOvershoot) + 1.0f;
}

RefPtr<EaseBackIn> EaseBackIn::create(const RefPtr<Action>& action) {
    RefPtr<ActionInterval> inner = asInterval(action, "EaseBackIn");
    return inner ? makeRef<EaseBackIn>(std::move(inner)) : nullptr;
}
RefPtr<Action> EaseBackIn::clone() const { return create(inner_->clone()); }
RefPtr<Action> EaseBackIn::reverse() const {
    RefPtr<Action> r = inner_->reverse();
    return r ? RefPtr<Action>(EaseBackOut::create(r)) : nullptr;
}
float EaseBackIn::ease(float t) const {
    // Returned directly because the formula could miss 1 by rounding, and leaf actions compare
    // progress with exactly 1.
    if (t == 1.0f) return 1.0f;
    const float s = EaseBackOut::kOvershoot;
    // Negative while t is below s / (s + 1), about 0.63: at t = 0.5 it gives about -0.088, which
    // moves a leaf action backwards from its start first.
    return t * t * ((s + 1.0f) * t - s);
}

}  // namespace engine
