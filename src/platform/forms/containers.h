// Frame and MultiPage: controls that hold other controls.
#pragma once

#include <memory>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

class Frame : public Control, public Container {
 public:
  Frame() : Container(nullptr) {}
  std::u16string_view kind() const override { return u"Frame"; }
  bool canFocus() const override { return false; }

  const std::u16string& caption() const { return caption_; }
  void setCaption(std::u16string v);
  SpecialEffect specialEffect() const { return effect_; }
  void setSpecialEffect(SpecialEffect v);
  // The control of this frame (or a frame or MultiPage in it) that holds the focus; nullptr
  // when the focus is elsewhere.
  Control* activeControl() const;

  // Frame's own add, since Control and Container both name a form.
  template <class T>
  T& add(std::u16string name) {
    return Container::add<T>(std::move(name));
  }
  Form& form() const { return Control::form(); }

  bool containerEnabled() const override { return effectivelyEnabled(); }
  bool containerVisible() const override { return effectivelyVisible(); }

 private:
  std::u16string caption_;
  SpecialEffect effect_ = SpecialEffect::etched;
};

class MultiPage;

// One page of a MultiPage.
class Page : public Container {
 public:
  Page(MultiPage& owner, std::u16string name);
  const std::u16string& name() const { return name_; }
  MultiPage& multiPage() const { return *owner_; }
  std::int32_t index() const;

  const std::u16string& caption() const { return caption_; }
  void setCaption(std::u16string v);
  char16_t accelerator() const { return accelerator_; }
  void setAccelerator(char16_t v);
  bool visible() const { return visible_; }
  void setVisible(bool v);
  bool enabled() const { return enabled_; }
  void setEnabled(bool v);
  // Shown as the tab's tooltip.
  const std::u16string& controlTipText() const { return tip_; }
  void setControlTipText(std::u16string v);
  // As Frame's.
  Control* activeControl() const;

  bool containerEnabled() const override;
  // Only the current page shows.
  bool containerVisible() const override;

 private:
  MultiPage* owner_;
  std::u16string name_;
  std::u16string caption_;
  char16_t accelerator_ = 0;
  std::u16string tip_;
  bool visible_ = true;
  bool enabled_ = true;
};

class MultiPage : public Control {
 public:
  std::u16string_view kind() const override { return u"MultiPage"; }
  bool canFocus() const override { return true; }

  Page& addPage(std::u16string name, std::u16string caption);
  std::int32_t pageCount() const { return static_cast<std::int32_t>(pages_.size()); }
  Page& page(std::int32_t index) const { return *pages_.at(static_cast<size_t>(index)); }
  Page* page(std::u16string_view name) const;

  // The index of the page shown; Change when it differs. False out of range.
  std::int32_t value() const { return value_; }
  bool setValue(std::int32_t v);
  Page* selectedPage() const;

 protected:
  bool handleKey(std::int16_t& keyCode, std::int16_t shift) override;

 private:
  friend class Page;
  std::vector<std::unique_ptr<Page>> pages_;
  std::int32_t value_ = 0;
};

}  // namespace forms
