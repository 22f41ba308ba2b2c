#pragma once
// A panel of the interface's stack: a content object and an optional backdrop, opened and
// closed through the interface manager.
#include "engine/core/component.h"

namespace engine {
class Node;
}

namespace carpool {

class BasePanel : public engine::Component {
 public:
  engine::Node* bg = nullptr;         // backdrop, optional
  engine::Node* popupView = nullptr;  // the content

  virtual void OpenView();
  virtual void CloseView();
};

}  // namespace carpool
