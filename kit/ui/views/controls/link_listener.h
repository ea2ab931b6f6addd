#ifndef UI_VIEWS_CONTROLS_LINK_LISTENER_H_
#define UI_VIEWS_CONTROLS_LINK_LISTENER_H_

namespace views {

class Link;

class LinkListener {
 public:
  // |event_flags| are the ui::EF_* flags of the click or key that fired it.
  virtual void LinkClicked(Link* source, int event_flags) = 0;

 protected:
  virtual ~LinkListener() = default;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_LINK_LISTENER_H_
