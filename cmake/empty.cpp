// Lets a folder library build before its first source file lands.
