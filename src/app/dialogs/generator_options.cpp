/*
 * Carries the generator's flag between theSettings and the dialog's own copy.
 */
#include "generator_options.h"

#include "settings_record.h"

GeneratorOptions::GeneratorOptions() : continual(theSettings.generatorContinual != 0) {}

void GeneratorOptions::store() const {
    theSettings.generatorContinual = continual ? 1 : 0;
}
