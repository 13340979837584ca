// The persistence layer's sources live beside this file.
