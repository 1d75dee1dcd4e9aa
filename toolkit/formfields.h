// Form fields: the look of the field being entered and left, and a field's
// text as the form library keeps it.
#pragma once

#include <form.h>

#include <string>

void FieldEnter(FORM *form);
void FieldLeave(FORM *form);

// A form field's text as the library keeps it: blank-filled to the field's
// size; "" for no field.
std::string FieldText(const FIELD *field);
