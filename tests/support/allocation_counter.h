#pragma once
// Counts calls of the global operator new while counting is on, so a test can
// show that a piece of code allocates nothing.

namespace korven::testing {

class AllocationCounter {
 public:
  AllocationCounter();   // starts counting from zero
  ~AllocationCounter();  // stops counting
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;
  long count() const;
};

}  // namespace korven::testing
