// Main unit of the module (placeholder until the entry unit lands).
