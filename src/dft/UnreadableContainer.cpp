/*
 * Adds a full stop to a failure's message unless it is empty, already has one or comes from
 * EUnreadableContainer.
 */
#include "dft/UnreadableContainer.h"

std::string FailureWords(const Exception& failure) {
  const std::string& message = failure.Message();
  const bool needsStop =
      dynamic_cast<const EUnreadableContainer*>(&failure) == nullptr && !message.empty() && message.back() != '.';
  return needsStop ? message + "." : message;
}
