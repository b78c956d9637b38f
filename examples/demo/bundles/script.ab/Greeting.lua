-- The lobby's greeting; the resource set 1.0.2 replaces this module.
return "greetings from the lobby of resource version 1.0.1"
