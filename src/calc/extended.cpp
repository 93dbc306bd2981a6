#include "calc/extended.h"

Extended Pow10(int k) {
  // Widen before negating: -INT_MIN does not fit an int.
  long long rest = k < 0 ? -static_cast<long long>(k) : k;
  Extended result = 1;
  Extended square = 10;
  while (rest != 0) {
    if (rest & 1) result *= square;
    square *= square;
    rest >>= 1;
  }
  return k < 0 ? 1 / result : result;
}
