#pragma once
// What the envelope printer reads of the envelope window (registered in FormAperti as
// "Duecento"): the address the user typed. The envelope window implements it; StampBusta
// finds it through the registration.

#include <QString>

namespace print {

class EnvelopeForm {
 public:
  virtual ~EnvelopeForm() = default;
  // The text of MaskEdBox1 (the attention line) to MaskEdBox7 (the nation); empty for any
  // other number.
  virtual QString envelopeBox(int number) const = 0;
  // The salutation Text2, printed in place of the module's fixed text equal to message 1507.
  virtual QString envelopeSalutation() const = 0;
};

}  // namespace print
