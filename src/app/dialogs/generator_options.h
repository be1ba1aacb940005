// What the "Generator Options" dialog edits: a copy of the generator's one flag, written back
// only on OK. Nothing else reads it.
#pragma once

struct GeneratorOptions {
    // Copies theSettings.generatorContinual.
    GeneratorOptions();

    // OK: the flag back into theSettings as 1 or 0.
    void store() const;

    bool continual;
};
