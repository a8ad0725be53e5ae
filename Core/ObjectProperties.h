#pragma once
// Common base of controls and devices; nothing calls its two operations.
class CObjectProperties {
 public:
  virtual ~CObjectProperties() = default;
  virtual void vInitProperties() {}
  virtual void* pcGetPropertyList() { return nullptr; }
};
