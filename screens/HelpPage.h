// HelpPage: one page of the help screen, the localized picture "help_page_<n+1>.png" of page
// number n (0 to 3), with the page's size being the picture's.
//
// Lifetime: reference counted like every node; owned by the help screen's page view.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Widget.h"

class HelpPage : public engine::Widget {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Page `index`, or nothing when the widget initialisation fails.
    static engine::RefPtr<HelpPage> create(int32_t index);
    bool init() override;

    int32_t getPageIndex() const { return index_; }
    // The page's picture.
    engine::Sprite* getPicture() const { return picture_; }

protected:
    explicit HelpPage(int32_t index) : index_(index) {}

private:
    const int32_t index_;
    engine::Sprite* picture_ = nullptr;  // child of this page
};
