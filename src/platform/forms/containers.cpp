#include "platform/forms/containers.h"

#include "base/text.h"
#include "platform/forms/form.h"

namespace forms {

namespace {

// The child of `container` on the way from the focused control up to the form.
Control* activeChildOf(const Container& container) {
  Control* c = container.form().activeControl();
  while (c && &c->parent() != &container) {
    Container& up = c->parent();
    if (auto* frame = dynamic_cast<Frame*>(&up)) {
      c = frame;
    } else if (auto* page = dynamic_cast<Page*>(&up)) {
      c = &page->multiPage();
    } else {
      c = nullptr;
    }
  }
  return c;
}

}  // namespace

void Frame::setCaption(std::u16string v) { assign(caption_, std::move(v), Property::caption); }

void Frame::setSpecialEffect(SpecialEffect v) { assign(effect_, v, Property::style); }

Control* Frame::activeControl() const { return activeChildOf(*this); }

// ---- Page ---------------------------------------------------------------------------------

Page::Page(MultiPage& owner, std::u16string name)
    : Container(&owner.form()), owner_(&owner), name_(std::move(name)) {}

std::int32_t Page::index() const {
  for (std::int32_t i = 0; i < owner_->pageCount(); ++i) {
    if (&owner_->page(i) == this) return i;
  }
  return -1;
}

void Page::setCaption(std::u16string v) {
  if (v == caption_) return;
  caption_ = std::move(v);
  owner_->notify(Property::pages);
}

void Page::setAccelerator(char16_t v) {
  if (v == accelerator_) return;
  accelerator_ = v;
  owner_->notify(Property::pages);
}

void Page::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  owner_->notify(Property::pages);
  if (!v) owner_->form().settleFocus();
}

void Page::setEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  owner_->notify(Property::pages);
  if (!v) owner_->form().settleFocus();
}

void Page::setControlTipText(std::u16string v) {
  if (v == tip_) return;
  tip_ = std::move(v);
  owner_->notify(Property::pages);
}

Control* Page::activeControl() const { return activeChildOf(*this); }

bool Page::containerEnabled() const { return enabled_ && owner_->effectivelyEnabled(); }

bool Page::containerVisible() const {
  return visible_ && owner_->value() == index() && owner_->effectivelyVisible();
}

// ---- MultiPage ----------------------------------------------------------------------------

Page& MultiPage::addPage(std::u16string name, std::u16string caption) {
  pages_.push_back(std::make_unique<Page>(*this, std::move(name)));
  Page& p = *pages_.back();
  p.setCaption(std::move(caption));
  notify(Property::pages);
  return p;
}

Page* MultiPage::page(std::u16string_view name) const {
  for (auto& p : pages_) {
    if (base::equalsNoCase(p->name(), name)) return p.get();
  }
  return nullptr;
}

Page* MultiPage::selectedPage() const {
  if (value_ < 0 || value_ >= pageCount()) return nullptr;
  return pages_[static_cast<size_t>(value_)].get();
}

bool MultiPage::setValue(std::int32_t v) {
  if (v < 0 || v >= pageCount()) return false;
  if (v == value_) return true;
  auto keep = lifeline();
  value_ = v;
  // The focus does not stay on a page that is no longer shown.
  if (Control* a = form().activeControl(); a && !a->effectivelyVisible()) setFocus();
  notify(Property::value);
  raiseChange();
  return true;
}

bool MultiPage::handleKey(std::int16_t& keyCode, std::int16_t shift) {
  // Ctrl+Tab and Ctrl+Shift+Tab, and the arrows on the tabs, move between visible pages.
  int step = 0;
  if (keyCode == vkTab && (shift & kCtrlMask)) step = (shift & kShiftMask) ? -1 : 1;
  if (shift == 0 && (keyCode == vkRight || keyCode == vkDown)) step = 1;
  if (shift == 0 && (keyCode == vkLeft || keyCode == vkUp)) step = -1;
  if (step == 0 || pageCount() == 0) return false;
  std::int32_t v = value_;
  for (std::int32_t n = 0; n < pageCount(); ++n) {
    v = (v + step + pageCount()) % pageCount();
    if (pages_[static_cast<size_t>(v)]->visible() && pages_[static_cast<size_t>(v)]->enabled()) {
      setValue(v);
      break;
    }
  }
  return true;
}

}  // namespace forms
