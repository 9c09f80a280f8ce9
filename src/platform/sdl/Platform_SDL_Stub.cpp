// SDL implementations of the platform interfaces live in this folder.
