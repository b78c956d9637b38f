-- The lobby's greeting of resource set 1.0.2.
return "greetings from the lobby of resource version 1.0.2, installed by the hot update"
