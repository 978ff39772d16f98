#include <gtest/gtest.h>

#include <type_traits>

#include "engine/Node.h"
#include "engine/Ref.h"

using engine::makeRef;
using engine::Node;
using engine::RefPtr;

// A raw pointer never turns into a strong reference by itself: `RefPtr<Node> p = new Node;`
// would leak the object's first reference, so it must not compile.
static_assert(!std::is_convertible_v<Node*, RefPtr<Node>>);
static_assert(std::is_constructible_v<RefPtr<Node>, Node*>);

namespace {

class Counted : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static int alive;
    ~Counted() override { --alive; }

private:
    explicit Counted(int v) : value(v) { ++alive; }

public:
    int value;
};
int Counted::alive = 0;

}  // namespace

TEST(RefPtr, MakeRefOwnsTheOnlyReferenceAndShareAddsOne) {
    {
        RefPtr<Counted> a = makeRef<Counted>(7);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->value, 7);
        EXPECT_EQ(a->getReferenceCount(), 1);
        {
            RefPtr<Counted> b = engine::share(a.get());
            EXPECT_EQ(a->getReferenceCount(), 2);
        }
        EXPECT_EQ(a->getReferenceCount(), 1);
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0) << "the last reference deletes the object";
}
