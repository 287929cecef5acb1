#pragma once
// Base of the framework's and the game's managers: the one live object of each managed class is
// published from its construction to its destruction.

template <typename T>
class CKsSingleton {
 public:
  // The published object, null when none exists.
  static T* Instance() { return published_ ? static_cast<T*>(published_) : nullptr; }

 protected:
  // The base is stored and turned into the complete object's address when read: during the
  // base's construction the object is not yet a T, and a cast there would be undefined.
  CKsSingleton() { published_ = this; }
  virtual ~CKsSingleton() { published_ = nullptr; }

  CKsSingleton(const CKsSingleton&) = delete;
  CKsSingleton& operator=(const CKsSingleton&) = delete;

 private:
  static inline CKsSingleton* published_ = nullptr;
};
